// What hosts see of each parameter: value texts with units, texts read back, steps,
// the host's bypass, values within 0..1, and notification of changes the plug-in makes.
#include "processor/ParameterText.h"
#include "processor/FactoryPrograms.h"
#include "support/ProcessorHarness.h"
#include "support/TestAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

using namespace Tessaro9V;

namespace
{
juce::AudioProcessorParameter& hostParameter (T9v210AudioProcessor& p, int index) { return *p.getParameters()[index]; }

// One decimal, a sign on positive levels, never "-0.0".
std::string dbText (double dB)
{
    char text[64];
    std::snprintf (text, sizeof (text), "%+.1f dB", dB);
    std::string s (text);
    // "%+.1f" puts a sign even on zero, and a small negative level such as -0.03 dB prints as
    // "-0.0 dB"; both forms collapse to "0.0 dB".
    if (s == "+0.0 dB" || s == "-0.0 dB")
        return "0.0 dB";
    return s;
}

// The gain law's level, computed here in double precision.
std::string gainText (double v) { return dbText (v * 48.0 - 24.0); }

// The hi band's centre gain: 1 + (10^(6.5/20) - 1) * boost.
std::string hiBoostText (double b)
{
    // Boost 0 gives a factor of 1 (0.0 dB) and boost 1 gives 10^(6.5/20) (+6.5 dB); for b = 0.25,
    // 1 + (2.1135 - 1) * 0.25 = 1.2784, which is 2.13 dB and reads "+2.1 dB".
    return dbText (20.0 * std::log10 (1.0 + (std::pow (10.0, 6.5 / 20.0) - 1.0) * b));
}

// Maps 0..1 logarithmically onto 20 Hz..20 kHz: 0 gives 20, 0.5 gives 632.5 and 1 gives 20000; the
// 0.088 row truncates 36.7 to "36 Hz", matching a read-out that drops the fraction below 1 kHz.
double corner (double v) { return 20.0 * std::pow (1000.0, v); }

// One expectation: a parameter index, the normalised value handed to getText, and the exact text
// it must produce.
struct TextCase
{
    int index;
    float value;
    std::string expected;
};

std::vector<TextCase> textCases()
{
    // Values outside 0..1 go through the laws unclamped: gain -0.5 reads -48.0 dB and 1.25 reads
    // +36.0 dB, while -2.0 would be -120 dB, under the -100 dB floor, so it reads "-inf dB". The
    // two highpass rows use the inverse of corner, and they show one decimal in kHz from 1 kHz
    // upward and whole Hz below it.
    return {
        // Levels: the ends, unity, the usual steps, and beyond the range as the law gives it.
        { kInputGain, 0.0f, "-24.0 dB" },
        { kInputGain, 0.5f, "0.0 dB" },
        { kInputGain, 1.0f, "+24.0 dB" },
        { kInputGain, 0.625f, gainText (0.625) },
        { kOutputLevel, 0.375f, gainText (0.375) },
        { kOutputLevel, 0.3f, gainText (0.3) },
        { kOutputLevel, 1.25f, gainText (1.25) },
        { kInputGain, -0.5f, gainText (-0.5) },
        { kInputGain, -2.0f, "-inf dB" }, // below -100 dB the gain is 0
        // Boosts: the band's gain at its centre (hi) or on its plateau (low, the network's table).
        { kHiBoost, 0.0f, "0.0 dB" },
        { kHiBoost, 1.0f, "+6.5 dB" },
        { kHiBoost, 0.575f, hiBoostText (0.575) },
        { kHiBoost, 0.25f, hiBoostText (0.25) },
        { kLowBoost, 0.0f, "0.0 dB" },
        { kLowBoost, 0.025f, "+2.1 dB" },
        { kLowBoost, 0.1f, "+6.0 dB" },
        { kLowBoost, 0.25f, "+9.9 dB" },
        { kLowBoost, 0.5f, "+12.8 dB" },
        { kLowBoost, 0.75f, "+14.3 dB" },
        { kLowBoost, 1.0f, "+15.2 dB" },
        { kLowBoost, -0.5f, "0.0 dB" },
        // Steps, including a value beyond the range (steps past the top play 6 kHz / 30 Hz).
        { kHiFrequency, 0.0f, "6 kHz" },
        { kHiFrequency, 0.2499f, "6 kHz" },
        { kHiFrequency, 0.5f, "10 kHz" },
        { kHiFrequency, 1.0f, "16 kHz" },
        { kHiFrequency, 1.3f, "6 kHz" },
        { kLowFrequency, 0.0f, "30 Hz" },
        { kLowFrequency, 0.5f, "60 Hz" },
        { kLowFrequency, 0.75f, "100 Hz" },
        // Corners as the panel's read-out shows them.
        { kLowpassFrequency, 0.0f, "20 Hz" },
        { kLowpassFrequency, 0.5f, "632 Hz" },
        { kLowpassFrequency, 1.0f, "20.0 kHz" },
        { kHighpassFrequency, static_cast<float> (std::log10 (1260.0 / 20.0) / 3.0), "1.3 kHz" },
        { kHighpassFrequency, static_cast<float> (std::log10 (999.9 / 20.0) / 3.0), "999 Hz" },
        { kHighpassFrequency, 0.088f, std::to_string (static_cast<int> (corner (0.088))) + " Hz" },
        // Slopes by step; a step past the top plays code 2.
        { kLowpassSlope, 0.0f, "6 dB/oct" },
        { kLowpassSlope, 0.25f, "12 dB/oct" },
        { kLowpassSlope, 0.5f, "18 dB/oct" },
        { kHighpassSlope, 0.75f, "24 dB/oct" },
        { kHighpassSlope, 1.0f, "36 dB/oct" },
        { kHighpassSlope, 1.2f, "12 dB/oct" },
        // Switches by their own laws.
        { kLink, 1.0f, "On" },
        { kEqOn, 0.4f, "Off" },
        { kAnalog, 0.5f, "On" },
        { kLowFilterOn, 0.0f, "Off" },
        { kHighFilterOn, 1.0f, "On" },
        { kPolarity, 1.0f, "Inverted" },
        { kPolarity, 0.0f, "Normal" },
        { kBypass, 0.1f, "On" },
        { kBypass, 0.0f, "Off" },
    };
}
} // namespace

TEST (ParameterText, HostsReadValuesInUnits)
{
    T9v210AudioProcessor p;
    for (const auto& c : textCases())
    {
        // Names the parameter and value in any failure, since a single loop checks every row.
        SCOPED_TRACE (p.getParameterName (c.index) + " at " + juce::String (c.value));
        EXPECT_EQ (hostParameter (p, c.index).getText (c.value, 1024).toStdString(), c.expected);
        // The panel's text must equal the host's text for every row, so the two can never drift
        // apart.
        EXPECT_EQ (presentation::valueText (c.index, c.value), c.expected);
    }
    // An index outside 0..kNumParameters-1 returns the empty text instead of any parameter's text.
    EXPECT_EQ (presentation::valueText (kNumParameters, 0.5f), "");
    EXPECT_EQ (presentation::valueText (-1, 0.5f), "");
    // Every index still answers the processor's own text query with the empty text.
    for (int i = 0; i < kNumParameters; ++i)
        EXPECT_EQ (p.getParameterText (i), "");
}

TEST (ParameterText, TextsReadBackToTheSameText)
{
    T9v210AudioProcessor p;
    // Texts are compared rather than values, because one text such as "632 Hz" covers a range of
    // values: parsing a text and formatting the result must give that same text back.
    for (int i = 0; i < kNumParameters; ++i)
    {
        auto& parameter = hostParameter (p, i);
        for (int k = 0; k <= 200; ++k)
        {
            // 201 values from 0 to 1 in steps of 0.005, which include both ends and every step
            // boundary of the 3- and 5-step parameters.
            const float v = static_cast<float> (k) / 200.0f;
            const auto text = parameter.getText (v, 1024);
            const float back = parameter.getValueForText (text);
            EXPECT_GE (back, 0.0f);
            EXPECT_LE (back, 1.0f);
            EXPECT_EQ (parameter.getText (back, 1024), text) << p.getParameterName (i) << " at " << v;
        }
    }
}

TEST (ParameterText, ReadsWhatPeopleType)
{
    // Inverse of the corner law: log10(8000 / 20) / 3 = log10(400) / 3 ≈ 0.8673, the value every
    // spelling of 8 kHz must parse to.
    const float lp8k = static_cast<float> (std::log10 (8000.0 / 20.0) / 3.0);
    struct Case
    {
        int index;
        const char* text;
        float expected;
    };
    // Each row is a typed text and the value it must give, e.g. "-6" on the gain law is (-6 + 24)
    // / 48 = 0.375. Input tolerates a missing unit, any letter case, surrounding spaces, "k" for
    // kHz and the typographic minus. Out-of-range levels go to the nearest end, and a frequency
    // between steps lands on a step (9000 Hz gives 10 kHz, value 0.5). Polarity also takes "On".
    const Case cases[] = {
        { kInputGain, "-6", 0.375f },
        { kInputGain, "-6dB", 0.375f },
        { kInputGain,
          "\xe2\x88\x92"
          "6 dB",
          0.375f }, // typographic minus
        { kOutputLevel, "+6.0 dB", 0.625f },
        { kOutputLevel, " 6 DB ", 0.625f },
        { kOutputLevel, "60 dB", 1.0f }, // beyond the range: the nearest end
        { kHiBoost, "+6.5 dB", 1.0f },
        { kHiBoost, "0", 0.0f },
        { kLowBoost, "+15.2 dB", 1.0f },
        { kLowBoost, "-3 dB", 0.0f },
        { kHiFrequency, "16 kHz", 1.0f },
        { kHiFrequency, "10", 0.5f },
        { kHiFrequency, "6k", 0.0f },
        { kHiFrequency, "9000 Hz", 0.5f },
        { kLowFrequency, "100 Hz", 1.0f },
        { kLowFrequency, "30", 0.0f },
        { kLowpassFrequency, "8k", lp8k },
        { kLowpassFrequency, "8 kHz", lp8k },
        { kLowpassFrequency, "8000", lp8k },
        { kLowpassFrequency, "8KHZ", lp8k },
        { kHighpassFrequency, "5 Hz", 0.0f },
        { kHighpassFrequency, "40k", 1.0f },
        { kLowpassSlope, "24", 0.75f },
        { kLowpassSlope, "24 dB/oct", 0.75f },
        { kHighpassSlope, "36dB/Oct", 1.0f },
        { kHighpassSlope, "6 dB", 0.0f },
        { kAnalog, "on", 1.0f },
        { kAnalog, "OFF", 0.0f },
        { kEqOn, "1", 1.0f },
        { kEqOn, "0", 0.0f },
        { kPolarity, "Inverted", 1.0f },
        { kPolarity, "normal", 0.0f },
        { kPolarity, "On", 1.0f },
        { kBypass, "on", 1.0f },
        { kBypass, "0", 0.0f },
    };
    T9v210AudioProcessor p;
    for (const auto& c : cases)
        EXPECT_NEAR (hostParameter (p, c.index).getValueForText (juce::String::fromUTF8 (c.text)), c.expected, 2e-6f)
            << p.getParameterName (c.index) << " '" << c.text << "'";
}

TEST (ParameterText, TextThatDoesNotParseLeavesTheValueWhereItIs)
{
    // Texts that name no usable value: empty or blank input, NaN and infinity spellings,
    // overflowing exponents, a 10000-digit number, invalid UTF-8, a unit with no number, an
    // unknown unit, a doubled sign, hex and a repeated unit.
    const std::string hostile[] = { "",
                                    "   ",
                                    "nan",
                                    "NaN dB",
                                    "inf",
                                    "-inf",
                                    "infinity",
                                    "1e309",
                                    "-1e309 dB",
                                    std::string (10000, '1'),
                                    "\xff\xfe\xc3",
                                    "6\xff",
                                    "dB",
                                    "6 parsecs",
                                    "--6",
                                    "0x10",
                                    "6 dB dB",
                                    "maybe" };
    T9v210AudioProcessor p;
    p.setCurrentProgram (2); // values away from the defaults
    for (int i = 0; i < kNumParameters; ++i)
    {
        auto& parameter = hostParameter (p, i);
        // Read once per parameter; every hostile text must return exactly this value, which is
        // what a host keeps when parsing fails.
        const float current = parameter.getValue();
        for (const auto& text : hostile)
        {
            // The explicit byte count passes the invalid bytes and the 10000-character text
            // through whole.
            const auto value =
                parameter.getValueForText (juce::String::fromUTF8 (text.data(), static_cast<int> (text.size())));
            // substr keeps failure messages short for the 10000-character text.
            EXPECT_EQ (value, current) << p.getParameterName (i) << " '" << text.substr (0, 20) << "'";
            // The presentation layer must report failure as an empty optional rather than some
            // fallback value.
            EXPECT_FALSE (presentation::valueForText (i, text).has_value());
        }
    }
}

TEST (ParameterText, StepsUnitsAndTheHostBypass)
{
    // The step count, boolean flag and unit label a host must see for one parameter.
    struct Row
    {
        int index;
        int steps; // 0: continuous
        bool boolean;
        const char* label;
    };
    const Row rows[] = {
        { kInputGain, 0, false, "dB" },
        { kOutputLevel, 0, false, "dB" },
        { kLink, 2, true, "" },
        { kHiBoost, 0, false, "dB" },
        { kHiFrequency, 3, false, "Hz" },
        { kLowBoost, 0, false, "dB" },
        { kLowFrequency, 3, false, "Hz" },
        { kEqOn, 2, true, "" },
        { kPolarity, 2, true, "" },
        { kAnalog, 2, true, "" },
        { kLowpassFrequency, 0, false, "Hz" },
        { kLowpassSlope, 5, false, "dB/oct" },
        { kLowFilterOn, 2, true, "" },
        { kHighpassFrequency, 0, false, "Hz" },
        { kHighpassSlope, 5, false, "dB/oct" },
        { kHighFilterOn, 2, true, "" },
        { kBypass, 2, true, "" },
    };
    T9v210AudioProcessor p;
    // The table must have one row per parameter, so a parameter added later cannot go unchecked.
    ASSERT_EQ (std::size (rows), static_cast<size_t> (kNumParameters));
    for (const auto& r : rows)
    {
        const auto& parameter = hostParameter (p, r.index);
        SCOPED_TRACE (parameter.getName (100));
        EXPECT_EQ (parameter.isDiscrete(), r.steps > 0);
        EXPECT_EQ (parameter.isBoolean(), r.boolean);
        // A continuous parameter reports JUCE's default step count instead of 0.
        EXPECT_EQ (parameter.getNumSteps(),
                   r.steps > 0 ? r.steps : juce::AudioProcessor::getDefaultNumParameterSteps());
        EXPECT_EQ (parameter.getLabel(), r.label);
    }
    // The host's bypass must be the very parameter object at kBypass, so host bypass and the
    // plug-in's Bypass share one value.
    EXPECT_EQ (p.getBypassParameter(), &hostParameter (p, kBypass));
}

// Host bypass is the plug-in's own "Bypass": the input passes through unchanged.
TEST (ParameterText, HostBypassPassesTheInputUnchanged)
{
    t9test::Harness h;
    h.processor.getBypassParameter()->setValueNotifyingHost (1.0f);
    auto buffer = t9test::sineBuffer (2, 512, 1000.0, 48000.0, 0.5f);
    // A copy taken before processing; exact equality below means the bypassed path does not touch
    // a single sample.
    const auto input = buffer;
    h.process (buffer);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (buffer.getSample (c, i), input.getSample (c, i));
}

TEST (ParameterText, HostValuesStayWithinZeroAndOne)
{
    T9v210AudioProcessor p;
    p.setCurrentProgram (6); // its stored output level reads back a hair below 0
    // getParameter returns the stored normalised value, which may lie below 0, while the host's
    // getValue must clamp it to 0.
    EXPECT_LT (p.getParameter (kOutputLevel), 0.0f);
    EXPECT_EQ (hostParameter (p, kOutputLevel).getValue(), 0.0f);
    // 1.2 is stored as given; the host sees it clamped to 1.0.
    p.setParameter (kHighpassSlope, 1.2f);
    EXPECT_EQ (hostParameter (p, kHighpassSlope).getValue(), 1.0f);
    // A NaN stored value reads as 0.0 on the host side.
    p.setParameter (kHiBoost, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (hostParameter (p, kHiBoost).getValue(), 0.0f);
}

namespace
{
// Records the last value the processor reported per parameter, as a host's view.
struct HostView final : juce::AudioProcessorListener
{
    // Starts from the current values, so a parameter that never reports a change still matches as
    // long as it has not changed.
    explicit HostView (T9v210AudioProcessor& p)
    {
        for (int i = 0; i < kNumParameters; ++i)
            values[static_cast<size_t> (i)] = p.getParameters()[i]->getValue();
    }
    // at() throws on an index outside the array, so a bad index makes the test fail rather than
    // write past the array.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        values.at (static_cast<size_t> (index)) = value;
    }
    // Required because the base class declares it pure virtual; structural changes play no part
    // here.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    std::array<float, kNumParameters> values{};
};

// One fake clock for all seeds; it only ever grows, by 1000 per round, so no restore guard carries
// over from an earlier round.
juce::uint32 fakeNow = 0;

// A parameter that changed without telling its listeners shows up here as a mismatch between the
// last reported value and getValue.
void expectHostViewMatches (T9v210AudioProcessor& p, const HostView& view, const std::string& when)
{
    for (int i = 0; i < kNumParameters; ++i)
        EXPECT_EQ (view.values[static_cast<size_t> (i)], p.getParameters()[i]->getValue())
            << when << ": " << p.getParameterName (i);
}
} // namespace

TEST (ParameterText, HostsHearOfProgramChangesAndRestores)
{
    // Fixed seeds keep the programs and random states the same on every run.
    for (const unsigned seed : { 1u, 7u, 42u })
    {
        juce::Random random (static_cast<juce::int64> (seed));
        T9v210AudioProcessor p;
        // The captureless lambda reads the global fakeNow, which puts the restore guard under the
        // test's control.
        TestAccess::setMillisecondClock (p, [] { return fakeNow; });
        HostView view (p);
        // Added after the snapshot in the constructor, so every later change must arrive through
        // audioProcessorParameterChanged.
        p.addListener (&view);
        for (int round = 0; round < 6; ++round)
        {
            // Any of the numFactoryPrograms programs, so a program can come up twice in a row and
            // change nothing.
            const int program = random.nextInt (numFactoryPrograms);
            p.setCurrentProgram (program);
            expectHostViewMatches (p, view, "program " + std::to_string (program));

            // A state with random values, restored into a fresh instance and this one.
            T9v210AudioProcessor other;
            // Random values for every parameter, Bypass included, so the restore moves almost
            // every value away from the program just loaded.
            for (int i = 0; i < kNumParameters; ++i)
                other.setParameter (i, random.nextFloat());
            juce::MemoryBlock state;
            other.getStateInformation (state);
            p.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
            expectHostViewMatches (p, view, "restore, seed " + std::to_string (seed));
            fakeNow += 1000; // past the guard that keeps a restore from a program change
        }
        // view is destroyed before p at the end of each iteration, so it is removed first to keep
        // p from holding a dangling listener.
        p.removeListener (&view);
    }
}
