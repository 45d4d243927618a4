#include "HostedPluginTest.h"

#include <cmath>
#include <iostream>

namespace t9vhost
{
namespace
{
struct ParameterRow
{
    const char* name;
    float reportedDefault;
    float newInstanceValue;
};

// Hosts list the parameters in this order; the slopes report step 0 as their default
// while a new instance stands on step 1.
constexpr ParameterRow parameterTable[numPluginParameters] = {
    { "Input gain", 0.5f, 0.5f },
    { "Output level", 0.5f, 0.5f },
    { "Link", 1.0f, 1.0f },
    { "Hi boost", 0.0f, 0.0f },
    { "Hi frequency", 0.5f, 0.5f },
    { "Low boost", 0.0f, 0.0f },
    { "Low frequency", 0.5f, 0.5f },
    { "EQ on", 1.0f, 1.0f },
    { "Polarity", 0.0f, 0.0f },
    { "Analog", 1.0f, 1.0f },
    { "Lowpass frequency", 1.0f, 1.0f },
    { "Lowpass slope", 0.0f, 0.25f },
    { "Low filter on", 0.0f, 0.0f },
    { "Highpass frequency", 0.0f, 0.0f },
    { "Highpass slope", 0.0f, 0.25f },
    { "High filter on", 0.0f, 0.0f },
    { "Bypass", 0.0f, 0.0f },
};

using ParameterHostTest = HostedPluginTest;

TEST_P (ParameterHostTest, ListsTheSeventeenParametersInIndexOrderWithTheirDefaults)
{
    for (const auto& [p, what] : plugin.added)
        std::cout << "[ " << formatName (GetParam()) << " ] added by the wrapper, not counted: " << what << '\n';

    ASSERT_EQ (plugin.own.size(), static_cast<size_t> (numPluginParameters));
    const auto saved = plugin.savedValues();
    for (int i = 0; i < numPluginParameters; ++i)
    {
        SCOPED_TRACE (parameterTable[i].name);
        const auto& p = plugin.parameter (i);
        // The LV2 ports' defaults are what hosts start the plug-in with: the new instance's
        // values, so the slopes' default is step 1 there.
        const bool lv2 = GetParam() == Format::lv2;
        EXPECT_EQ (p.getName (64), parameterTable[i].name);
        EXPECT_FLOAT_EQ (p.getDefaultValue(),
                         lv2 ? parameterTable[i].newInstanceValue : parameterTable[i].reportedDefault);
        EXPECT_FLOAT_EQ (saved[static_cast<size_t> (i)], parameterTable[i].newInstanceValue);
        // The VST3 wrapper reads the starting values from the plug-in. An LV2 host only
        // knows the declared defaults until the plug-in reports a change, which it does
        // not: it shows both slopes at step 0 while the plug-in runs step 1.
        if (GetParam() == Format::vst3)
        {
            EXPECT_FLOAT_EQ (p.getValue(), parameterTable[i].newInstanceValue);
        }
    }
}

// The plug-in's own "Bypass" is the host's bypass in both formats: the VST3 wrapper adds only
// the program selector, the LV2 plug-in adds nothing (its "Bypass" is the port designated
// lv2:enabled), so hosts see one "Bypass".
TEST_P (ParameterHostTest, OneBypass)
{
    auto* bypass = plugin.instance->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    ASSERT_EQ (plugin.own.size(), static_cast<size_t> (numPluginParameters));
    if (GetParam() == Format::vst3)
    {
        EXPECT_EQ (bypass, &plugin.parameter (16));
        EXPECT_EQ (plugin.added.size(), 1u);
        int named = 0;
        for (auto* p : plugin.instance->getParameters())
            named += p->getName (64) == "Bypass" ? 1 : 0;
        EXPECT_EQ (named, 1);

        // The host's bypass switch passes the input through unchanged.
        bypass->setValueNotifyingHost (1.0f);
        plugin.settle();
        juce::AudioBuffer<float> buffer (2, blockSize);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, 0.25f * std::sin (0.05f * static_cast<float> (i + c)));
        const auto input = buffer;
        plugin.process (buffer);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (buffer.getSample (c, i), input.getSample (c, i));
    }
    else
    {
        EXPECT_EQ (bypass, &plugin.parameter (16));
        EXPECT_TRUE (plugin.added.empty());
    }
}

// VST3 hosts store parameter IDs in sessions and automation, so they are fixed for good:
// each is the 31-multiplier string hash of the parameter's short name with the top bit
// cleared (the wrapper's rule for parameters that carry string IDs).
TEST_P (ParameterHostTest, Vst3ParameterIdsNeverChange)
{
    if (GetParam() != Format::vst3)
        GTEST_SKIP() << "VST3 only";
    constexpr const char* shortNames[numPluginParameters] = {
        "Gain",   "Output", "Link",    "HiBoost", "HiFreq", "LowBoost", "LowFreq", "Eq",     "Pol",
        "Analog", "LP",     "LPSlope", "LPOn",    "HP",     "HPSlope",  "HPOn",    "Bypass",
    };
    ASSERT_EQ (plugin.own.size(), static_cast<size_t> (numPluginParameters));
    for (int i = 0; i < numPluginParameters; ++i)
    {
        uint32_t hash = 0;
        for (const char* c = shortNames[i]; *c != 0; ++c)
            hash = 31u * hash + static_cast<uint32_t> (*c);
        hash &= 0x7fffffffu;
        auto* withId = dynamic_cast<const juce::HostedAudioProcessorParameter*> (&plugin.parameter (i));
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->getParameterID(), juce::String (hash)) << shortNames[i];
    }
}

struct PresentationRow
{
    int index;
    int steps; // 0: continuous
    float value;
    const char* text;
};

// Steps and value texts as the host reads them; texts computed from the laws by hand:
// gains 48 v - 24 dB, the hi boost 20 log10 (1 + (10^(6.5/20) - 1) b), corners
// 20 Hz * 1000^v truncated below 1 kHz.
constexpr PresentationRow presentationRows[] = {
    { 0, 0, 0.375f, "-6.0 dB" }, { 1, 0, 1.0f, "+24.0 dB" },  { 2, 2, 1.0f, "On" },
    { 3, 0, 1.0f, "+6.5 dB" },   { 4, 3, 1.0f, "16 kHz" },    { 5, 0, 1.0f, "+15.2 dB" },
    { 6, 3, 0.0f, "30 Hz" },     { 7, 2, 0.0f, "Off" },       { 8, 2, 1.0f, "Inverted" },
    { 9, 2, 1.0f, "On" },        { 10, 0, 0.5f, "632 Hz" },   { 11, 5, 0.75f, "24 dB/oct" },
    { 12, 2, 1.0f, "On" },       { 13, 0, 1.0f, "20.0 kHz" }, { 14, 5, 1.0f, "36 dB/oct" },
    { 15, 2, 0.0f, "Off" },      { 16, 2, 1.0f, "On" },
};

TEST_P (ParameterHostTest, StepsAndValueTexts)
{
    if (GetParam() == Format::lv2)
        GTEST_SKIP() << "JUCE's LV2 host formats port values itself (the LV2 tests check the ports)";
    ASSERT_EQ (plugin.own.size(), static_cast<size_t> (numPluginParameters));
    for (const auto& r : presentationRows)
    {
        const auto& p = plugin.parameter (r.index);
        SCOPED_TRACE (p.getName (64));
        EXPECT_EQ (p.getNumSteps(), r.steps > 0 ? r.steps : juce::AudioProcessor::getDefaultNumParameterSteps());
        EXPECT_EQ (p.isDiscrete(), r.steps > 0);
        EXPECT_EQ (p.getText (r.value, 64), r.text);
        EXPECT_EQ (p.getText (p.getValueForText (r.text), 64), r.text);
    }
}

struct LawCase
{
    int index;
    float value, readBack;
};

// Values set through the host come back through the plug-in's laws: steps snap, switches
// threshold, gains and frequencies round trip.
constexpr LawCase lawCases[] = {
    { 0, 0.7f, 0.7f },     // Input gain: +9.6 dB and back
    { 1, 0.375f, 0.375f }, // Output level: -6 dB and back
    { 2, 0.4f, 0.0f },     // Link below the threshold
    { 3, 0.575f, 0.575f }, // Hi boost as is
    { 4, 0.3f, 0.5f },     // Hi frequency: step 1
    { 6, 0.8f, 1.0f },     // Low frequency: step 2
    { 7, 0.5f, 1.0f },     // EQ on at the threshold
    { 8, 0.4f, 0.0f },     // Polarity below the threshold
    { 10, 0.3f, 0.3f },    // Lowpass frequency as is
    { 11, 0.9f, 1.0f },    // Lowpass slope: step 4
    { 13, 0.6f, 0.6f },    // Highpass frequency as is
    { 14, 0.124f, 0.0f },  // Highpass slope: step 0
    { 16, 0.1f, 1.0f },    // Bypass: any value but 0
};

TEST_P (ParameterHostTest, ValuesSetThroughTheHostReadBackThroughTheLaws)
{
    ASSERT_EQ (plugin.own.size(), static_cast<size_t> (numPluginParameters));
    for (const auto& c : lawCases)
        plugin.set (c.index, c.value);
    plugin.settle();

    // Read from the plug-in's saved state: the host's parameter objects keep the value
    // the host sent, since the plug-in does not report its own snapping back.
    const auto saved = plugin.savedValues();
    for (const auto& c : lawCases)
        EXPECT_NEAR (saved[static_cast<size_t> (c.index)], c.readBack, 1e-6f) << parameterTable[c.index].name;
}

T9V_FOR_BOTH_FORMATS (ParameterHostTest);
} // namespace
} // namespace t9vhost
