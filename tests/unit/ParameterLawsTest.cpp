// The parameter table and the laws between normalised host values and stored values.
#include "processor/RelaxedAccess.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Tessaro9V;

namespace
{
// One row per parameter index: the expected name, the short name, the default reported to the
// host, and the value a new processor reads back.
struct NameRow
{
    int index;
    const char* name;
    const char* shortName;
    float reportedDefault;
    float newInstanceValue;
};

// Only the two slopes differ between default and new-instance value: they report 0 but read back
// 0.25, which is step 1 of the five-step law (step × 0.25).
const NameRow nameRows[] = {
    { 0, "Input gain", "Gain", 0.5f, 0.5f },          { 1, "Output level", "Output", 0.5f, 0.5f },
    { 2, "Link", "Link", 1.0f, 1.0f },                { 3, "Hi boost", "HiBoost", 0.0f, 0.0f },
    { 4, "Hi frequency", "HiFreq", 0.5f, 0.5f },      { 5, "Low boost", "LowBoost", 0.0f, 0.0f },
    { 6, "Low frequency", "LowFreq", 0.5f, 0.5f },    { 7, "EQ on", "Eq", 1.0f, 1.0f },
    { 8, "Polarity", "Pol", 0.0f, 0.0f },             { 9, "Analog", "Analog", 1.0f, 1.0f },
    { 10, "Lowpass frequency", "LP", 1.0f, 1.0f },    { 11, "Lowpass slope", "LPSlope", 0.0f, 0.25f },
    { 12, "Low filter on", "LPOn", 0.0f, 0.0f },      { 13, "Highpass frequency", "HP", 0.0f, 0.0f },
    { 14, "Highpass slope", "HPSlope", 0.0f, 0.25f }, { 15, "High filter on", "HPOn", 0.0f, 0.0f },
    { 16, "Bypass", "Bypass", 0.0f, 0.0f },
};
} // namespace

TEST (ParameterTable, NamesDefaultsAndNewInstanceValues)
{
    T9v210AudioProcessor p;
    // Indices 0 to 16 are valid, so 17 is the first out-of-range index.
    ASSERT_EQ (p.getNumParameters(), 17);
    for (const auto& row : nameRows)
    {
        SCOPED_TRACE (row.name);
        EXPECT_EQ (p.getParameterName (row.index), row.name);
        EXPECT_EQ (p.getParameterShortName (row.index), row.shortName);
        EXPECT_EQ (p.getParameterDefaultValue (row.index), row.reportedDefault);
        EXPECT_FLOAT_EQ (p.getParameter (row.index), row.newInstanceValue);
        // Every parameter's text is empty.
        EXPECT_EQ (p.getParameterText (row.index), "");
    }
}

TEST (ParameterTable, OutOfRangeIndicesAreIgnored)
{
    T9v210AudioProcessor p;
    // The list includes -1, the index just past the end, and the most negative int.
    for (int index : { -1, 17, 1000, std::numeric_limits<int>::min() })
    {
        EXPECT_EQ (p.getParameterName (index), "");
        EXPECT_EQ (p.getParameterShortName (index), "");
        EXPECT_EQ (p.getParameterText (index), "");
        EXPECT_EQ (p.getParameter (index), 0.0f);
        EXPECT_EQ (p.getParameterDefaultValue (index), 0.0f);
        // Writes to these indices must change nothing. The check below relies on input gain
        // staying at unity from the new-instance value 0.5.
        p.setParameter (index, 0.9f);
    }
    EXPECT_EQ (relaxedLoad (p.settings.inputGain), 1.0);
}

TEST (ParameterLaws, GainLawBothWays)
{
    struct Case
    {
        float v;
        double expectedDb;
    };
    // The gain law spans 48 dB linearly: dB = (v − 0.5) × 48. So 0.625 gives 0.125 × 48 = 6 dB,
    // and 0.25 gives −12 dB.
    const Case cases[] = { { 0.5f, 0.0 }, { 1.0f, 24.0 }, { 0.0f, -24.0 }, { 0.625f, 6.0 }, { 0.25f, -12.0 } };
    for (const auto& c : cases)
    {
        T9v210AudioProcessor p;
        p.setParameter (kInputGain, c.v);
        p.setParameter (kOutputLevel, c.v);
        // Linear gain is 10^(dB/20). The tolerance is relative, about single-precision resolution.
        const double expected = std::pow (10.0, c.expectedDb / 20.0);
        EXPECT_NEAR (relaxedLoad (p.settings.inputGain), expected, expected * 2e-7) << c.v;
        EXPECT_NEAR (relaxedLoad (p.settings.outputLevel), expected, expected * 2e-7) << c.v;
        // Reading back the gain must recover the normalised value it was set from.
        EXPECT_NEAR (p.getParameter (kInputGain), c.v, 2e-7) << c.v;
    }

    T9v210AudioProcessor p;
    p.setParameter (kInputGain, 0.5f);
    EXPECT_EQ (relaxedLoad (p.settings.inputGain), 1.0); // exactly unity
    p.setParameter (kInputGain, 1.0f);
    // A single-precision power of the single-precision exponent 1.2f: 15.848933 (8 digits).
    const double top = relaxedLoad (p.settings.inputGain);
    EXPECT_NEAR (top, 15.848933, 5e-7);
    // Holds only if the stored double is exactly a float, that is, if the power was computed in
    // single precision.
    EXPECT_EQ (top, static_cast<double> (static_cast<float> (top)));
}

TEST (ParameterLaws, GainFloorAndOutOfRange)
{
    T9v210AudioProcessor p;
    // Below about -1.5833 the level drops under -100 dB: gain 0, reported as -76/48.
    p.setParameter (kInputGain, -1.6f);
    EXPECT_EQ (relaxedLoad (p.settings.inputGain), 0.0);
    // A level of −100 dB means (v − 0.5) × 48 = −100, so v = (24 − 100) / 48 = −76/48. The floored
    // gain reads back at that point.
    EXPECT_FLOAT_EQ (p.getParameter (kInputGain), static_cast<float> (-76.0 / 48.0));
    // Beyond +24 dB is accepted unclamped.
    p.setParameter (kInputGain, 1.25f);
    // 1.25 gives (0.75) × 48 = 36 dB, about 63.1 linear.
    EXPECT_NEAR (relaxedLoad (p.settings.inputGain), std::pow (10.0, 36.0 / 20.0), 1e-3);
    EXPECT_NEAR (p.getParameter (kInputGain), 1.25f, 1e-6);
    // NaN falls to the same zero floor.
    p.setParameter (kInputGain, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (relaxedLoad (p.settings.inputGain), 0.0);
}

TEST (ParameterLaws, ThreeAndFiveStepLaws)
{
    struct Case
    {
        int index;
        float v;
        uint32_t step;
        float readBack;
    };
    // The three-step law stores trunc(2v + 0.5) and reads back step / 2: 0.2499 gives 0.9998, so
    // step 0, and 1.3 gives 3.1, so step 3. The five-step law stores trunc(4v + 0.5) and reads
    // back step / 4: 1.2 gives 5.3, so step 5 and 1.25. Steps above the top are not clamped.
    const Case cases[] = {
        { kHiFrequency, 0.2499f, 0, 0.0f },    { kHiFrequency, 0.25f, 1, 0.5f },     { kHiFrequency, 0.7499f, 1, 0.5f },
        { kHiFrequency, 0.75f, 2, 1.0f },      { kLowFrequency, 1.0f, 2, 1.0f },     { kLowFrequency, 1.3f, 3, 1.5f },
        { kLowpassSlope, 0.124f, 0, 0.0f },    { kLowpassSlope, 0.125f, 1, 0.25f },  { kLowpassSlope, 0.375f, 2, 0.5f },
        { kLowpassSlope, 0.625f, 3, 0.75f },   { kLowpassSlope, 0.875f, 4, 1.0f },   { kLowpassSlope, 1.0f, 4, 1.0f },
        { kHighpassSlope, 1.2f, 5, 1.25f },    { kHighpassSlope, 0.0f, 0, 0.0f },
    };
    for (const auto& c : cases)
    {
        T9v210AudioProcessor p;
        p.setParameter (c.index, c.v);
        const auto& s = p.settings;
        // Picks the stored field that belongs to the parameter under test.
        const uint32_t stored = c.index == kHiFrequency    ? relaxedLoad (s.hiFrequency)
                                : c.index == kLowFrequency ? relaxedLoad (s.lowFrequency)
                                : c.index == kLowpassSlope ? relaxedLoad (s.lowpassSlope)
                                                           : relaxedLoad (s.highpassSlope);
        EXPECT_EQ (stored, c.step) << c.index << " " << c.v;
        EXPECT_FLOAT_EQ (p.getParameter (c.index), c.readBack) << c.index << " " << c.v;
    }
}

TEST (ParameterLaws, NegativeStepsAreStoredAsUnsigned)
{
    T9v210AudioProcessor p;
    p.setParameter (kHiFrequency, -1.0f); // (-2 + 0.5) truncates to -1
    // The truncated −1 wraps to the largest uint32_t, which reads back unclamped as that value
    // halved.
    EXPECT_EQ (relaxedLoad (p.settings.hiFrequency), 0xffffffffu);
    EXPECT_FLOAT_EQ (p.getParameter (kHiFrequency), 4294967295.0f * 0.5f);
    p.setParameter (kHiFrequency, -0.7f); // (-1.4 + 0.5) truncates to 0
    EXPECT_EQ (relaxedLoad (p.settings.hiFrequency), 0u);
}

TEST (ParameterLaws, SlopeCodes)
{
    // Steps 0 to 4 map to codes 1, 2, 3, 4 and 6. Any other step, including 5 and the wrapped −1,
    // gives code 2.
    const std::pair<uint32_t, int> cases[] = { { 0, 1 }, { 1, 2 }, { 2, 3 }, { 3, 4 }, { 4, 6 }, { 5, 2 }, { 0xffffffffu, 2 } };
    for (auto [step, code] : cases)
        EXPECT_EQ (laws::slopeCode (step), code) << step;
}

TEST (ParameterLaws, CornerFrequencies)
{
    // The corner law is exponential, 20 × 1000^x: 20 Hz at 0, about 632.5 Hz at 0.5, and 20 kHz at
    // 1.
    EXPECT_NEAR (laws::cornerFrequencyHz (0.0), 20.0, 1e-6);
    EXPECT_NEAR (laws::cornerFrequencyHz (0.5), 20.0 * std::sqrt (1000.0), 1e-3);
    EXPECT_NEAR (laws::cornerFrequencyHz (1.0), 20000.0, 1e-3);
}

TEST (ParameterLaws, Switches)
{
    struct Case
    {
        int index;
        float v;
        bool expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Bypass is on for anything but ±0, so NaN turns it on. The other switches need at least 0.5,
    // so NaN, 0.49 and −1 turn them off.
    const Case cases[] = {
        { kBypass, 0.1f, true },     { kBypass, 0.0f, false },    { kBypass, -0.0f, false },   { kBypass, nan, true },
        { kPolarity, 0.4f, false },  { kPolarity, 0.5f, true },   { kPolarity, nan, false },   { kEqOn, 0.49f, false },
        { kAnalog, 2.0f, true },     { kLink, -1.0f, false },     { kLowFilterOn, 0.5f, true }, { kHighFilterOn, 0.6f, true },
    };
    for (const auto& c : cases)
    {
        T9v210AudioProcessor p;
        p.setParameter (c.index, c.v);
        // A switch only ever reads back 0 or 1.
        EXPECT_EQ (p.getParameter (c.index), c.expected ? 1.0f : 0.0f) << c.index << " " << c.v;
    }
}

TEST (ParameterLaws, LinkIsStoredOnly)
{
    T9v210AudioProcessor p;
    p.setParameter (kOutputLevel, 0.3f);
    const double before = relaxedLoad (p.settings.outputLevel);
    // With link on, a change of input gain must leave the stored output level untouched.
    p.setParameter (kLink, 1.0f);
    p.setParameter (kInputGain, 0.9f);
    EXPECT_EQ (relaxedLoad (p.settings.outputLevel), before);
}

TEST (ParameterLaws, HostileValuesNeverCrash)
{
    const float values[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), 1e30f, -1e30f, -10.0f, 10.0f,
                             std::numeric_limits<float>::denorm_min() };
    for (float v : values)
    {
        // Each value gets a fresh harness, so no state carries over from the previous hostile
        // value.
        t9test::Harness h (2, 2, 44100.0, 256);
        for (int i = 0; i < kNumParameters; ++i)
            h.set (i, v);
        // Bypass is forced off so the block below is actually processed with every other parameter
        // set to the hostile value.
        h.set (kBypass, 0.0f);
        for (int i = 0; i < kNumParameters; ++i)
            (void) h.processor.getParameter (i);
        auto buffer = t9test::sineBuffer (2, 256, 440.0, 44100.0, 0.5f);
        // The test passes if processing returns; the output itself is not checked.
        h.process (buffer);
    }
}

TEST (HostParameters, FrameworkSeesSeventeenInIndexOrder)
{
    T9v210AudioProcessor p;
    const auto& params = p.getParameters();
    // The framework's parameter list holds the same 17 parameters, each at its own index.
    ASSERT_EQ (params.size(), 17);
    for (const auto& row : nameRows)
    {
        auto* param = params[row.index];
        EXPECT_EQ (param->getParameterIndex(), row.index);
        EXPECT_EQ (param->getName (100), row.name);
        EXPECT_EQ (param->getDefaultValue(), row.reportedDefault);
        EXPECT_FLOAT_EQ (param->getValue(), row.newInstanceValue);
    }
    params[kHiBoost]->setValueNotifyingHost (0.7f);
    // A value set through the framework reaches the stored setting unchanged, as the float widened
    // to double.
    EXPECT_DOUBLE_EQ (relaxedLoad (p.settings.hiBoost), static_cast<double> (0.7f));
    p.setParameterNotifyingHost (kPolarity, 1.0f);
    EXPECT_TRUE (relaxedLoad (p.settings.polarity));
    // getName with a length limit truncates the name to that many characters.
    EXPECT_EQ (params[kInputGain]->getName (4), "Inpu");
}
