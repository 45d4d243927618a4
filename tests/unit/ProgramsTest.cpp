// The factory programs: names, values, clamping and the guard that follows a state restore.
#include "processor/RelaxedAccess.h"
#include "support/ProcessorHarness.h"
#include "support/TestAccess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

using namespace Tessaro9V;

namespace
{
// One program as listed for hosts: gains as stored factors (eight significant digits) with
// their level in dB, everything else as stored.
struct ProgramRow
{
    // Checks the eleven factory programs against programTable: their names, every field loaded
    // into the settings, the clamping of out-of-range indices, and the guard that ignores a
    // program change arriving too soon after a state restore. The guard tests replace the
    // processor's millisecond clock with fakeClock, which reads fakeNow, so each test sets the
    // exact time of the restore and of the change. parameterValues and stateOf capture the stored
    // normalised values and the saved blob, so two instances can be compared as a whole. The last
    // test checks that a program change also reconfigures the running signal chain.
    const char* name;
    // Gains as linear factors with their levels; each output level is the inverse of its input
    // gain, e.g. 3.1564584 is +9.984 dB and 0.31681082 is -9.984 dB.
    double inputGain, inputDb, outputLevel, outputDb;
    float hiBoost;
    uint32_t hiStep;
    float lowBoost;
    uint32_t lowStep;
    float lowpass;
    uint32_t lowpassSlope;
    bool lowpassOn;
    float highpass;
    uint32_t highpassSlope;
    bool highpassOn;
};

// Rows in program-index order, 0 to 10; GUITAR's 15.848933 and 0.06309571 are 10^(24/20) and
// 10^(-24/20), the ends of the ±24 dB gain range.
const ProgramRow programTable[] = {
    { "Default", 1.0, 0.0, 1.0, 0.0, 0.0f, 1, 0.0f, 1, 1.0f, 1, false, 0.0f, 1, false },
    { "BASS- Overdrive And Fat", 1.0452015, 0.384, 0.9567535, -0.384, 0.6515f, 0, 0.082f, 0, 0.832f, 0, true, 0.048f, 2,
      true },
    { "DRUMS- Beefy Drum Room", 3.1564584, 9.984, 0.31681082, -9.984, 0.074f, 1, 0.030000001f, 1, 1.0f, 1, false,
      0.088f, 1, true },
    { "DRUMS- Snare Overdrive", 8.348337, 18.432, 0.11978433, -18.432, 0.24350001f, 1, 0.12645313f, 2, 1.0f, 1, false,
      0.272f, 0, true },
    { "DRUMS- Use me on every channel", 2.7039583, 8.640, 0.36982816, -8.640, 0.054515626f, 1, 0.018242192f, 1, 1.0f, 1,
      false, 0.10400001f, 1, true },
    { "FILTER-  Automated LPF and HPF", 1.0, 0.0, 1.0, 0.0, 0.0f, 1, 0.0f, 1, 1.0f, 4, true, 0.0f, 4, true },
    { "GUITAR- Overdrive", 15.848933, 24.0, 0.06309571, -24.0, 1.0f, 0, 1.0f, 2, 0.852f, 0, true, 0.268f, 2, true },
    { "KEYS- Tb 303 Overdrive", 15.848933, 24.0, 0.06309571, -24.0, 0.5495f, 0, 0.091f, 1, 1.0f, 1, false, 0.06f, 1,
      true },
    { "MIX- Master Mix", 0.3951845, -8.064, 2.530464, 8.064, 0.04f, 0, 0.018f, 0, 1.0f, 1, false, 0.06f, 2, true },
    { "VOCALS- Overdriven Telephone", 15.848933, 24.0, 0.06309571, -24.0, 0.949f, 1, 1.0f, 1, 0.76399994f, 3, true,
      0.48799998f, 3, true },
    { "VOCALS- Warm", 3.0874505, 9.792, 0.32389182, -9.792, 0.15f, 1, 0.051f, 1, 0.988f, 0, true, 0.27199998f, 2,
      true },
};

// Stands in for the processor's millisecond counter once TestAccess installs fakeClock.
std::atomic<juce::uint32> fakeNow{ 0 };
juce::uint32 fakeClock() { return fakeNow.load(); }

// Raw stored values from getParameter, not the host's clamped view, so exact comparisons see every
// difference.
std::vector<float> parameterValues (T9v210AudioProcessor& p)
{
    std::vector<float> values;
    for (int i = 0; i < p.getNumParameters(); ++i)
        values.push_back (p.getParameter (i));
    return values;
}

juce::MemoryBlock stateOf (T9v210AudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}
} // namespace

TEST (FactoryPrograms, NamesCountAndOutOfRangeIndices)
{
    T9v210AudioProcessor p;
    ASSERT_EQ (p.getNumPrograms(), 11);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ (p.getProgramName (i), juce::String (programTable[i].name)) << i;
    EXPECT_EQ (p.getProgramName (5), "FILTER-  Automated LPF and HPF"); // two spaces after the dash
    // Includes the smallest int, so computing the index cannot overflow into a valid name.
    for (const int outside : { -1, 11, -4, 99, std::numeric_limits<int>::min() })
        EXPECT_TRUE (p.getProgramName (outside).isEmpty()) << outside;

    // Factory names are fixed: renaming has no effect.
    p.changeProgramName (2, "Renamed");
    EXPECT_EQ (p.getProgramName (2), "DRUMS- Beefy Drum Room");
}

TEST (FactoryPrograms, EveryProgramLoadsItsRecord)
{
    for (int index = 0; index < 11; ++index)
    {
        SCOPED_TRACE (index);
        const auto& row = programTable[index];
        T9v210AudioProcessor p;
        // Loading from another program first means a field that failed to load would keep a wrong
        // value and be caught.
        p.setCurrentProgram (index == 0 ? 1 : 0); // start elsewhere, so every field must move
        p.setCurrentProgram (index);
        ASSERT_EQ (p.getCurrentProgram(), index);

        const Settings s = loadSettings (p.settings);
        // The single-precision value that the listed digits name, and its level in dB.
        EXPECT_EQ (s.inputGain, static_cast<double> (static_cast<float> (row.inputGain)));
        EXPECT_EQ (s.outputLevel, static_cast<double> (static_cast<float> (row.outputLevel)));
        EXPECT_NEAR (20.0 * std::log10 (s.inputGain), row.inputDb, 0.0005);
        EXPECT_NEAR (20.0 * std::log10 (s.outputLevel), row.outputDb, 0.0005);
        // The product of input gain and output level must be unity within 1e-5 dB in every
        // program.
        EXPECT_NEAR (20.0 * std::log10 (s.inputGain * s.outputLevel), 0.0, 1e-5); // Link mirrors them

        EXPECT_EQ (s.hiBoost, static_cast<double> (row.hiBoost));
        EXPECT_EQ (s.hiFrequency, row.hiStep);
        EXPECT_EQ (s.lowBoost, static_cast<double> (row.lowBoost));
        EXPECT_EQ (s.lowFrequency, row.lowStep);
        EXPECT_EQ (s.lowpassFrequency, static_cast<double> (row.lowpass));
        EXPECT_EQ (s.lowpassSlope, row.lowpassSlope);
        EXPECT_EQ (s.lowFilterOn, row.lowpassOn);
        EXPECT_EQ (s.highpassFrequency, static_cast<double> (row.highpass));
        EXPECT_EQ (s.highpassSlope, row.highpassSlope);
        EXPECT_EQ (s.highFilterOn, row.highpassOn);

        EXPECT_TRUE (s.link);
        EXPECT_TRUE (s.eqOn);
        EXPECT_FALSE (s.polarity);
        EXPECT_TRUE (s.analog);
        EXPECT_FALSE (s.bypass);
        // Every program loads the same internal scale, 7.65.
        EXPECT_EQ (s.internalScale, 7.65);
    }
}

TEST (FactoryPrograms, DefaultProgramEqualsANewInstance)
{
    T9v210AudioProcessor fresh, loaded;
    // Going through program 6 first, the furthest from the defaults, shows any value that program
    // 0 fails to reset.
    loaded.setCurrentProgram (6);
    loaded.setCurrentProgram (0);
    EXPECT_EQ (parameterValues (loaded), parameterValues (fresh));
    // Saved blobs must be byte-identical too, not merely equal in their parameter values.
    EXPECT_EQ (stateOf (loaded), stateOf (fresh));
}

TEST (FactoryPrograms, IndicesAreClampedAndStillLoad)
{
    T9v210AudioProcessor p;
    // -4 clamps to program 0 and loads it (gain factor 1.0).
    p.setCurrentProgram (-4);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (relaxedLoad (p.settings.inputGain), 1.0);

    // 99 clamps to the last program, 10 ("VOCALS- Warm"), whose gain and lowpass values are
    // checked.
    p.setCurrentProgram (99);
    EXPECT_EQ (p.getCurrentProgram(), 10);
    EXPECT_EQ (relaxedLoad (p.settings.inputGain), static_cast<double> (3.0874505f));
    EXPECT_EQ (relaxedLoad (p.settings.lowpassFrequency), static_cast<double> (0.988f));
}

TEST (FactoryPrograms, ProgramChangeRightAfterARestoreKeepsTheRestoredValues)
{
    // Restore time, then the clock reading at the program change, and whether it loads.
    struct Case
    {
        juce::uint32 restoredAt, changedAt;
        bool loads;
    };
    // The guard lasts 500 ms: a change at restore + 499 is ignored and one at + 500 loads. The
    // elapsed time is taken modulo 2^32, so a restore at 0xffffff00 followed by a change 300 ms
    // later (the counter reads 44) still counts as 300 ms.
    const Case cases[] = {
        { 1000, 1000, false },
        { 1000, 1499, false },
        { 1000, 1500, true },
        { 1000, 90000, true },
        { 0, 499, false },                          // a restore at counter 0 still starts the guard
        { 0xffffff00u, 0xffffff00u + 300u, false }, // across the 32-bit wrap (reads 44)
        { 0xffffff00u, 0xffffff00u + 499u, false },
        { 0xffffff00u, 0xffffff00u + 500u, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.restoredAt << " -> " << c.changedAt);
        T9v210AudioProcessor source;
        // Program 2 as the source, so the restored values differ from program 3's.
        source.setCurrentProgram (2);
        const auto blob = stateOf (source);

        T9v210AudioProcessor p;
        TestAccess::setMillisecondClock (p, &fakeClock);
        fakeNow = c.restoredAt;
        p.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
        const auto restored = parameterValues (p);

        fakeNow = c.changedAt;
        p.setCurrentProgram (3);
        // The current program number moves to 3 even when the guard keeps the restored values.
        EXPECT_EQ (p.getCurrentProgram(), 3);
        if (c.loads)
        {
            // Program 3's own input gain and highpass slope step, proof that the program loaded.
            EXPECT_EQ (relaxedLoad (p.settings.inputGain), static_cast<double> (8.348337f));
            EXPECT_EQ (relaxedLoad (p.settings.highpassSlope), 0u);
        }
        else
        {
            EXPECT_EQ (parameterValues (p), restored);
        }
    }
}

// Before any restore, a program change loads at any clock reading; a restore starts the guard even
// when it restores nothing.
TEST (FactoryPrograms, GuardIsInactiveUntilTheFirstRestoreAndFollowsInvalidOnes)
{
    T9v210AudioProcessor p;
    TestAccess::setMillisecondClock (p, &fakeClock);
    fakeNow = 10; // a counter that has only just started
    p.setCurrentProgram (7);
    // Program 7 loaded at only 10 ms because no restore had started the guard.
    EXPECT_EQ (relaxedLoad (p.settings.hiBoost), static_cast<double> (0.5495f));

    // Even a blob that restores nothing starts the guard.
    const char junk[4] = { 'V', 'C', '2', '!' };
    fakeNow = 5000;
    p.setStateInformation (junk, sizeof (junk));
    // 200 ms after the failed restore, inside the guard: program 1 becomes current but program 7's
    // values stay.
    fakeNow = 5200;
    p.setCurrentProgram (1);
    EXPECT_EQ (p.getCurrentProgram(), 1);
    EXPECT_EQ (relaxedLoad (p.settings.hiBoost), static_cast<double> (0.5495f));
}

TEST (FactoryPrograms, AProgramChangeReconfiguresTheRunningChain)
{
    // Program 0 after program 6 must sound like a fresh instance, not like program 6: the
    // filters are reconfigured, not just the stored values. (Analog off: no random noise.)
    t9test::Harness fresh, changed;
    changed.processor.setCurrentProgram (6);
    changed.processor.setCurrentProgram (0);
    fresh.set (kAnalog, 0.0f);
    changed.set (kAnalog, 0.0f);

    auto a = t9test::sineBuffer (2, 512, 440.0, 48000.0, 0.5f);
    auto b = a;
    fresh.process (a);
    changed.process (b);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (a.getSample (c, i), b.getSample (c, i));
}
