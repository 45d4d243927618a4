/*
 * Checks what the hosted plug-in does to audio in both formats, and which bus layouts it accepts.
 * Each test first moves parameters with plugin.set and then calls plugin.settle, so the values
 * reach the plug-in before anything is measured. runBlocks then feeds four consecutive blocks of
 * testSignal through plugin.process and hands every input and output sample pair to a check
 * lambda. The expect helpers reduce those pairs to a worst ULP distance or to a count of differing
 * samples.
 */
#include "HostedPluginTest.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace t9vhost
{
namespace
{
// Parameter indices in the plug-in's order, as HostedPlugin::parameter takes them.
enum Index
{
    inputGain = 0,
    outputLevel = 1,
    eqOn = 7,
    polarity = 8,
    analog = 9,
    lowFilterOn = 12,
    highFilterOn = 15,
    bypass = 16
};

// Distance in units in the last place between two finite floats.
int64_t ulpDistance (float a, float b)
{
    // Maps the float's bits to an integer that orders like the float. Negative floats have bits <
    // 0 and become INT32_MIN - bits, so -0.0 (bits INT32_MIN) maps to 0, the same as +0.0, and
    // each step further below zero lowers the value by one.
    const auto ordered = [] (float f)
    {
        int32_t bits;
        std::memcpy (&bits, &f, sizeof bits);
        return bits < 0 ? static_cast<int64_t> (INT32_MIN) - bits : static_cast<int64_t> (bits);
    };
    // The difference of two such values can span about 2^32, which is why it is taken in int64_t.
    return std::llabs (ordered (a) - ordered (b));
}

// A test signal with a wide spread of magnitudes and both signs on every channel.
juce::AudioBuffer<float> testSignal (int channels, int offset)
{
    juce::AudioBuffer<float> buffer (channels, blockSize);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < blockSize; ++i)
        {
            const double t = static_cast<double> (offset + i);
            // Each channel gets its own frequency and phase, so a channel swap or mix would show.
            const double tone = 0.6 * std::sin (0.031 * t * (c + 1)) + 0.3 * std::sin (0.47 * t + c);
            // The envelope 10^(-3 · frac(0.013 t)) falls from 1 towards 0.001 over about 77
            // samples and repeats. Passing offset keeps t running on across blocks.
            buffer.setSample (c, i, static_cast<float> (tone * std::pow (10.0, -3.0 * std::fmod (t * 0.013, 1.0))));
        }
    return buffer;
}

class ProcessingHostTest : public HostedPluginTest
{
protected:
    // The character stages out of the way: analog, EQ and both filters off, 0 dB gains.
    void neutral()
    {
        // 0.5 is 0 dB on the 48 v - 24 gain law.
        const std::initializer_list<std::pair<int, float>> values{ { analog, 0.0f },      { eqOn, 0.0f },
                                                                   { lowFilterOn, 0.0f }, { highFilterOn, 0.0f },
                                                                   { inputGain, 0.5f },   { outputLevel, 0.5f } };
        for (const auto& [index, value] : values)
            plugin.set (index, value);
        plugin.settle();
    }

    // Runs a few blocks and hands each input and output sample pair to check.
    template <typename Check>
    void runBlocks (Check&& check)
    {
        // Input channel count, so after a mono prepare only one channel is fed.
        const int channels = plugin.instance->getTotalNumInputChannels();
        for (int block = 0; block < 4; ++block)
        {
            const auto input = testSignal (channels, block * blockSize);
            // Processed in place; input is kept for comparison.
            auto output = input;
            plugin.process (output);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < blockSize; ++i)
                    check (input.getSample (c, i), output.getSample (c, i));
        }
    }

    void expectIdentityWithinTwoUlps (float sign)
    {
        int64_t worst = 0;
        // A sign of -1 is an exact negation, so polarity is held to the same two ULPs.
        runBlocks ([&] (float in, float out) { worst = std::max (worst, ulpDistance (sign * in, out)); });
        // The operating scale goes in and out as two single-precision multiplies.
        EXPECT_LE (worst, 2);
    }

    void expectBitExactPassThrough()
    {
        int differing = 0;
        // memcmp compares bits, so even a -0.0 in place of 0.0 counts as a difference.
        runBlocks ([&] (float in, float out) { differing += (std::memcmp (&in, &out, sizeof in) != 0) ? 1 : 0; });
        EXPECT_EQ (differing, 0);
    }
};

TEST_P (ProcessingHostTest, NeutralSettingsPassTheInputWithinRounding)
{
    neutral();
    expectIdentityWithinTwoUlps (1.0f);
}

TEST_P (ProcessingHostTest, PolarityNegatesTheOutput)
{
    neutral();
    plugin.set (polarity, 1.0f);
    plugin.settle();
    expectIdentityWithinTwoUlps (-1.0f);
}

TEST_P (ProcessingHostTest, OutputLevelAtThreeEighthsIsMinusSixDecibels)
{
    neutral();
    // 48 × 0.375 - 24 = -6 dB, which is a gain of about 0.501.
    plugin.set (outputLevel, 0.375f);
    plugin.settle();

    const double gain = std::pow (10.0, -6.0 / 20.0);
    double worst = 0.0, inputEnergy = 0.0, outputEnergy = 0.0;
    runBlocks (
        [&] (float in, float out)
        {
            // Relative error; the 1e-30 keeps zero input samples from dividing by zero.
            worst = std::max (worst, std::abs (out - gain * in) / (std::abs (gain * in) + 1e-30));
            inputEnergy += static_cast<double> (in) * in;
            outputEnergy += static_cast<double> (out) * out;
        });
    EXPECT_LT (worst, 1e-6);
    EXPECT_NEAR (10.0 * std::log10 (outputEnergy / inputEnergy), -6.0, 1e-4);
}

// With every character stage on (analog noise and hum included) bypass still hands the
// input back untouched.
TEST_P (ProcessingHostTest, BypassParameterPassesTheInputBitExact)
{
    // No neutral() here: every stage stays at its new-instance value.
    plugin.set (bypass, 1.0f);
    plugin.settle();
    expectBitExactPassThrough();
}

TEST_P (ProcessingHostTest, HostBypassPassesTheInputBitExact)
{
    auto* hostBypass = plugin.instance->getBypassParameter();
    if (hostBypass == nullptr)
        GTEST_SKIP() << formatName (GetParam()) << " offers no host bypass";
    // The instance's own bypass parameter, set directly rather than through plugin.set.
    hostBypass->setValue (1.0f);
    plugin.settle();
    expectBitExactPassThrough();
}

TEST_P (ProcessingHostTest, AnalogStagesChangeTheSignal)
{
    // Guards the neutral tests against a chain that ignores its settings altogether.
    neutral();
    plugin.set (analog, 1.0f);
    plugin.settle();
    int differing = 0;
    runBlocks ([&] (float in, float out) { differing += ulpDistance (in, out) > 2 ? 1 : 0; });
    // More than one block's worth of the 4 × 512 samples per channel must move beyond rounding.
    EXPECT_GT (differing, blockSize);
}

T9V_FOR_BOTH_FORMATS (ProcessingHostTest);

//==============================================================================
using LayoutHostTest = HostedPluginTest;

TEST_P (LayoutHostTest, AcceptsStereoAndMonoOnlyWhereExported)
{
    using Set = juce::AudioChannelSet;
    EXPECT_TRUE (plugin.prepare (layout (Set::stereo(), Set::stereo())));

    // The LV2 mono plug-in has a URI of its own; the stereo one takes stereo only.
    const bool monoExported = GetParam() == Format::vst3;
    // Mono is accepted only for VST3.
    EXPECT_EQ (plugin.prepare (layout (Set::mono(), Set::mono())), monoExported);

    const std::initializer_list<std::pair<Set, Set>> refused{ { Set::mono(), Set::stereo() },
                                                              { Set::stereo(), Set::mono() },
                                                              { Set::create5point1(), Set::create5point1() } };
    for (const auto& [in, out] : refused)
    {
        SCOPED_TRACE ((in.getDescription() + " in, " + out.getDescription() + " out").toStdString());
        EXPECT_FALSE (plugin.prepare (layout (in, out)));
    }
}

TEST_P (ProcessingHostTest, MonoPassesTheInputWithinRounding)
{
    using Set = juce::AudioChannelSet;
    if (GetParam() == Format::lv2)
        GTEST_SKIP() << "the LV2 mono plug-in is a plug-in of its own (tests/lv2)";
    // The layout is switched first, so the settling blocks and runBlocks both work on one channel.
    ASSERT_TRUE (plugin.prepare (layout (Set::mono(), Set::mono())));
    ASSERT_EQ (plugin.instance->getTotalNumInputChannels(), 1);
    neutral();
    expectIdentityWithinTwoUlps (1.0f);
}

T9V_FOR_BOTH_FORMATS (LayoutHostTest);
} // namespace
} // namespace t9vhost
