// The stereo paths run both channels of a pair side by side in vector lanes; each channel
// must come out bit for bit as the one-channel path makes it, with the same states after
// the block, for every configuration of the filters block, for the transformer at any level
// and for any block length, on every instruction-set build. The transformer's saturation
// shapes its values four at a time through a vector tanh; a sample's result must not depend
// on the block it arrives in, and the tanh stays within its bound on every path.
#include "dsp/InstructionSet.h"
#include "dsp/Tessaro9VFilters.h"
#include "dsp/Tessaro9VTransfo.h"
#include "dsp/TransfoSaturation.h"
#include "dsp/VectorMaths.h"
#include "support/LaneTesting.h"
#include "support/TestAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

using namespace Tessaro9V;
using namespace Tessaro9V::laneTesting;

namespace
{
constexpr double rate = 48000.0;

struct FilterSetup
{
    bool eq, analog, lowPass, highPass;
    int lowSlope, highSlope;
};

void configure (Tessaro9VFilters& f, const FilterSetup& s)
{
    f.prepareToPlay (rate, 2);
    f.setHi (1, 0.7);
    f.setLo (0, 0.6);
    f.setLP (3000.0, s.lowSlope);
    f.setHP (120.0, s.highSlope);
    f.eqOn = s.eq;
    f.analog = s.analog;
    f.lpOn = s.lowPass;
    f.hpOn = s.highPass;
}

// Different loud noise per channel, so that a lane mix-up cannot go unnoticed.
std::vector<float> noise (int length, int seed)
{
    std::vector<float> v (static_cast<size_t> (length));
    juce::Random random (seed);
    for (auto& x : v)
        x = 3.0f * (random.nextFloat() * 2.0f - 1.0f);
    return v;
}

// The level's sum: each square in single precision, summed in double in order of samples.
double sumOfSquares (const std::vector<float>& v)
{
    double sum = 0.0;
    for (const float x : v)
        sum += static_cast<double> (x * x);
    return sum;
}

// Every state of a channel, for comparison.
std::vector<double> statesOf (const Tessaro9VFiltersChannel& c)
{
    std::vector<double> s{ c.hiBand.state1(), c.hiBand.state2(), c.loBand.getState(), c.hpFirstOrder.getState() };
    for (const auto& b : c.lpBiquads)
        s.insert (s.end(), { b.state1(), b.state2() });
    for (const auto& b : c.hpBiquads)
        s.insert (s.end(), { b.state1(), b.state2() });
    for (const auto& p : c.lpOnePoles)
        s.push_back (p.getState());
    return s;
}

// Runs the pair through processChannels and the same input one channel at a time, in
// blocks of the given length, and compares output and states after every block.
void expectPairEqualsChannels (const FilterSetup& setup, int blockLength, int numBlocks, bool splitActivity = false)
{
    Tessaro9VFilters pair, single;
    configure (pair, setup);
    configure (single, setup);
    if (splitActivity)
    {
        // A setter caught between the channels: a section active in one channel only.
        TestAccess::channelState (pair, 1)->hpBiquads[1].deactivate();
        TestAccess::channelState (single, 1)->hpBiquads[1].deactivate();
    }
    for (int b = 0; b < numBlocks; ++b)
    {
        auto l = noise (blockLength, 10 + b), r = noise (blockLength, 20 + b);
        auto l1 = l, r1 = r;
        float* channels[] = { l.data(), r.data() };
        double sums[2];
        pair.processChannels (channels, 2, blockLength, sums);
        single.processSamples (l1.data(), blockLength, 0);
        single.processSamples (r1.data(), blockLength, 1);
        ASSERT_TRUE (sameBits (l, l1)) << "left, block " << b;
        ASSERT_TRUE (sameBits (r, r1)) << "right, block " << b;
        ASSERT_TRUE (sameBits (sums[0], sumOfSquares (l1)) && sameBits (sums[1], sumOfSquares (r1))) << "block " << b;
        for (int c = 0; c < 2; ++c)
        {
            const auto a = statesOf (*TestAccess::channelState (pair, c)),
                       e = statesOf (*TestAccess::channelState (single, c));
            for (size_t i = 0; i < a.size(); ++i)
                ASSERT_TRUE (sameBits (a[i], e[i])) << "channel " << c << " state " << i << " block " << b;
        }
    }
}
} // namespace

// The limit must pick each build in turn, or the tests would run the widest one every time.
TEST (StereoLanes, EachInstructionSetLimitRunsItsOwnBuild)
{
    using instructionSet::Level;
    for (const Level level : { Level::baseline, Level::avx2, Level::avx512 })
    {
        instructionSet::limitTo (level);
        const Level runs = std::min (level, instructionSet::processorLevel());
        EXPECT_EQ (instructionSet::hasAvx2(), runs >= Level::avx2) << static_cast<int> (level);
        EXPECT_EQ (instructionSet::hasAvx512(), runs >= Level::avx512) << static_cast<int> (level);
    }
    instructionSet::limitTo (Level::avx512);
}

TEST (StereoLanes, FilterPairMatchesEachChannelBitForBit)
{
    const FilterSetup setups[] = {
        { true, false, true, true, 6, 6 },    // the strip: both filters at 36 dB/oct
        { true, true, true, true, 6, 6 },     // with the analog high band
        { true, true, true, true, 1, 1 },     // one-pole low-pass, first-order high-pass
        { true, false, true, true, 2, 3 },    // two one-poles; a biquad and the first-order part
        { true, true, true, true, 4, 4 },     // four one-poles; two biquads
        { false, false, true, false, 3, 2 },  // low-pass alone
        { false, false, false, true, 6, 2 },  // high-pass alone
        { true, false, false, false, 6, 6 },  // equaliser alone
        { false, false, false, false, 6, 6 }, // nothing on
        { false, false, true, false, 6, 2 },  // three biquads in series
        { true, false, true, true, 6, 2 },    // four
        { false, true, true, true, 6, 4 },    // five
    };
    onEveryInstructionSet (
        [&]
        {
            for (const auto& s : setups)
                for (const int length : { 1, 2, 3, 5, 7, 256, 129, 4099 })
                {
                    SCOPED_TRACE (::testing::Message()
                                  << "eq " << s.eq << " analog " << s.analog << " lp " << s.lowPass << "/" << s.lowSlope
                                  << " hp " << s.highPass << "/" << s.highSlope << " length " << length);
                    expectPairEqualsChannels (s, length, length < 8 ? 100 : 3);
                }
        });
}

TEST (StereoLanes, SlopeChangesBetweenBlocksMatchTheChannelPath)
{
    // The first-order part of the high-pass goes silent with a state left over from its
    // low-pass setting, and runs again later; the strip's sections come and go.
    onEveryInstructionSet (
        []
        {
            Tessaro9VFilters pair, single;
            configure (pair, { true, false, true, true, 6, 1 });
            configure (single, { true, false, true, true, 6, 1 });
            const int slopes[][2] = { { 6, 1 }, { 6, 6 }, { 6, 6 }, { 2, 3 }, { 6, 2 }, { 1, 1 }, { 6, 4 }, { 6, 6 } };
            int b = 0;
            for (const auto& slope : slopes)
            {
                for (auto* f : { &pair, &single })
                {
                    f->setLP (5000.0, slope[0]);
                    f->setHP (90.0, slope[1]);
                }
                auto l = noise (97, 30 + b), r = noise (97, 40 + b);
                auto l1 = l, r1 = r;
                float* channels[] = { l.data(), r.data() };
                pair.processChannels (channels, 2, 97);
                single.processSamples (l1.data(), 97, 0);
                single.processSamples (r1.data(), 97, 1);
                ASSERT_TRUE (sameBits (l, l1) && sameBits (r, r1)) << "block " << b;
                for (int c = 0; c < 2; ++c)
                {
                    const auto a = statesOf (*TestAccess::channelState (pair, c)),
                               e = statesOf (*TestAccess::channelState (single, c));
                    for (size_t i = 0; i < a.size(); ++i)
                        ASSERT_TRUE (sameBits (a[i], e[i])) << "channel " << c << " state " << i << " block " << b;
                }
                ++b;
            }

            // An infinite sample that comes out of a lone biquad (or the equaliser and a
            // biquad) still infinite: the silent first-order part turns it, and all that
            // follows, into NaN; with and without the level's sums, which then tell of it.
            for (const bool eq : { false, true })
                for (const bool sums : { false, true })
                {
                    for (auto* f : { &pair, &single })
                    {
                        f->eqOn = eq;
                        f->lpOn = false;
                        f->setHP (90.0, 2);
                    }
                    auto l = noise (97, 50), r = noise (97, 60);
                    l[10] = std::numeric_limits<float>::infinity();
                    auto l1 = l, r1 = r;
                    float* channels[] = { l.data(), r.data() };
                    double sumsOut[2];
                    pair.processChannels (channels, 2, 97, sums ? sumsOut : nullptr);
                    single.processSamples (l1.data(), 97, 0);
                    single.processSamples (r1.data(), 97, 1);
                    EXPECT_TRUE (std::isnan (l1[10]));
                    EXPECT_TRUE (sameBits (l, l1) && sameBits (r, r1)) << "eq " << eq << " sums " << sums;
                    if (sums)
                    {
                        EXPECT_TRUE (std::isnan (sumsOut[0]) && sameBits (sumsOut[1], sumOfSquares (r1)));
                    }
                }
        });
}

TEST (StereoLanes, SectionActiveInOneChannelOnlyFallsBackToTheSameResult)
{
    onEveryInstructionSet ([] { expectPairEqualsChannels ({ true, true, true, true, 6, 6 }, 64, 4, true); });
}

TEST (StereoLanes, OddChannelCountsAndNonFiniteSamplesMatchTheChannelPath)
{
    onEveryInstructionSet (
        []
        {
            // Three channels: a pair in lanes and one on its own; a non-finite sample in each.
            Tessaro9VFilters lanes3, single;
            for (auto* f : { &lanes3, &single })
            {
                f->prepareToPlay (rate, 3);
                f->setHi (2, 1.0);
                f->setLo (1, 0.3);
                f->setLP (8000.0, 6);
                f->setHP (40.0, 6);
                f->eqOn = f->lpOn = f->hpOn = true;
            }
            std::vector<std::vector<float>> in{ noise (300, 1), noise (300, 2), noise (300, 3) };
            in[0][17] = std::numeric_limits<float>::infinity();
            in[1][200] = std::numeric_limits<float>::quiet_NaN();
            in[2][5] = -std::numeric_limits<float>::infinity();
            for (int b = 0; b < 2; ++b)
            {
                auto a = in, e = in;
                float* channels[] = { a[0].data(), a[1].data(), a[2].data() };
                lanes3.processChannels (channels, 3, 300);
                for (int c = 0; c < 3; ++c)
                    single.processSamples (e[static_cast<size_t> (c)].data(), 300, c);
                for (size_t c = 0; c < 3; ++c)
                    EXPECT_TRUE (sameBits (a[c], e[c])) << "channel " << c << " block " << b;
                in = { noise (300, 4), noise (300, 5), noise (300, 6) }; // then finite again: recovered alike
            }
        });
}

namespace
{
// Every state of a transformer channel, the high-pass's current set included, for comparison.
std::vector<double> statesOf (const Tessaro9VTransfoChannel& c)
{
    const auto& hp = c.dynamicHiPass;
    std::vector<double> s{ hp.envelopeLevel(), hp.control(), hp.section().state1(), hp.section().state2() };
    for (const float v : hp.section().getCoefficients().coefficients)
        s.push_back (v);
    for (const auto* b : { &c.peak15k, &c.peak200, &c.highShelf })
        s.insert (s.end(), { b->state1(), b->state2() });
    s.insert (s.end(), { c.saturation.integratorState(), c.saturation.shapedState() });
    return s;
}

using Input = std::vector<std::vector<float>>; // per channel

// Runs the same blocks through processChannels and through processSamples one channel at a
// time and compares output and states after every block. makeBlock (b) gives block b.
void expectTransformerLanesMatchChannels (double sampleRate, int numChannels, int numBlocks,
                                          const std::function<Input (int)>& makeBlock)
{
    Tessaro9VTransfo lanesPath, single;
    lanesPath.prepareToPlay (sampleRate, numChannels);
    single.prepareToPlay (sampleRate, numChannels);
    for (int b = 0; b < numBlocks; ++b)
    {
        auto a = makeBlock (b), e = a;
        const int length = static_cast<int> (a[0].size());
        std::vector<float*> channels;
        for (auto& c : a)
            channels.push_back (c.data());
        lanesPath.processChannels (channels.data(), numChannels, length);
        for (int c = 0; c < numChannels; ++c)
            single.processSamples (e[static_cast<size_t> (c)].data(), length, c);
        for (int c = 0; c < numChannels; ++c)
        {
            ASSERT_TRUE (sameBits (a[static_cast<size_t> (c)], e[static_cast<size_t> (c)]))
                << "channel " << c << " block " << b;
            const auto as = statesOf (*TestAccess::channelState (lanesPath, c)),
                       es = statesOf (*TestAccess::channelState (single, c));
            for (size_t i = 0; i < as.size(); ++i)
                ASSERT_TRUE (sameBits (as[i], es[i])) << "channel " << c << " state " << i << " block " << b;
        }
    }
}

std::vector<float> scaled (std::vector<float> v, float gain)
{
    for (auto& x : v)
        x *= gain;
    return v;
}
} // namespace

TEST (StereoLanes, TransformerPairMatchesEachChannelBitForBit)
{
    // Noise levels per channel: loud noise holds the high-pass's control at 1 (no new sets),
    // quieter noise changes the set on every sample, so the two lanes install on different
    // samples. Every fourth block is silence, over which the follower decays.
    struct Case
    {
        double rate;
        std::vector<float> levels;
    };
    const Case cases[] = {
        { 48000.0, { 1.0f, 0.007f } },      // one lane's set fixed, the other's changing
        { 44100.0, { 0.1f, 0.1f } },        // both changing
        { 192000.0, { 0.3f, 0.02f } },      // the high rate, with sets near the edge
        { 48000.0, { 0.05f } },             // mono
        { 96000.0, { 1.0f, 0.03f, 0.2f } }, // a pair and a channel on its own
        { 48000.0, { 0.0f, 0.0f } },        // silence
    };
    onEveryInstructionSet (
        [&]
        {
            for (const auto& c : cases)
                for (const int length : { 1, 2, 7, 127, 129, 256, 4099 })
                {
                    const int numChannels = static_cast<int> (c.levels.size());
                    SCOPED_TRACE (::testing::Message()
                                  << c.rate << " Hz, " << numChannels << " channels, length " << length);
                    expectTransformerLanesMatchChannels (
                        c.rate, numChannels, length == 1 ? 400 : 6,
                        [&] (int b)
                        {
                            Input in;
                            for (int ch = 0; ch < numChannels; ++ch)
                                in.push_back (scaled (noise (length, 100 * ch + b),
                                                      b % 4 == 3 ? 0.0f : c.levels[static_cast<size_t> (ch)]));
                            return in;
                        });
                }
        });
}

TEST (StereoLanes, TransformerNonFiniteSamplesMatchTheChannelPath)
{
    // A bad sample in one lane: that lane's set is refused (NaN) or jumps (infinity) while the
    // other lane goes on; the next blocks are finite again and recover alike.
    struct Bad
    {
        int channel, block, index;
        float value;
    };
    const Bad cases[] = {
        { 0, 0, 17, std::numeric_limits<float>::quiet_NaN() },
        { 1, 1, 200, std::numeric_limits<float>::infinity() },
        { 0, 2, 0, -std::numeric_limits<float>::infinity() },
        { 2, 0, 5, std::numeric_limits<float>::quiet_NaN() },
    };
    onEveryInstructionSet (
        [&]
        {
            for (const auto& bad : cases)
            {
                SCOPED_TRACE (::testing::Message() << "channel " << bad.channel << " block " << bad.block);
                expectTransformerLanesMatchChannels (
                    48000.0, 3, 5,
                    [&] (int b)
                    {
                        Input in{ scaled (noise (300, b), 0.05f), scaled (noise (300, 10 + b), 0.5f),
                                  scaled (noise (300, 20 + b), 0.05f) };
                        if (b == bad.block)
                            in[static_cast<size_t> (bad.channel)][static_cast<size_t> (bad.index)] = bad.value;
                        return in;
                    });
            }
        });
}

TEST (StereoLanes, SaturationResultDoesNotDependOnTheBlockLength)
{
    // The shaping runs in pairs of values, the last of an odd stretch padded: a sample
    // must come out the same in a block of 1, an odd block or a long one.
    const auto input = noise (1000, 7);
    std::vector<float> reference;
    for (const int length : { 1000, 1, 3, 65, 129 })
    {
        TransfoSaturation saturation;
        saturation.init (rate);
        auto x = input;
        for (int start = 0; start < 1000; start += length)
            saturation.process (x.data() + start, std::min (length, 1000 - start), 300.0 / rate);
        if (reference.empty())
            reference = x;
        else
            EXPECT_TRUE (sameBits (x, reference)) << "length " << length;
    }
}

TEST (StereoLanes, VectorTanhStaysWithinItsBoundOfTheLibraryTanh)
{
    // 3.5 ULP from the exact value and the C library's 1 ULP: within 4.5 ULP of its result,
    // on the path this processor takes and on the two-value path of processors without AVX.
    // Both paths give the same bits, and a value's result does not depend on the values
    // beside it (near zero, halved, beyond the halvings' reach, in any mix).
    for (const auto tanhOf : { &vectorMaths::tanh, &vectorMaths::tanhTwoAtATime })
    {
        double worst = 0.0;
        int step = 0;
        for (double x = -25.0; x <= 25.0; x += 0.000731)
        {
            double v[] = { x, -x * 0.37, x * 0.011, -x };
            const double args[] = { v[0], v[1], v[2], v[3] };
            tanhOf (v, 4);
            for (int lane = 0; lane < 4; ++lane)
            {
                const double expected = std::tanh (args[lane]);
                const double ulp = std::nextafter (std::abs (expected), 2.0) - std::abs (expected);
                worst = std::max (worst, std::abs (v[lane] - expected) / ulp);
            }
            if (++step % 97 == 0)
            {
                double other[] = { args[0], args[1], args[2], args[3] };
                vectorMaths::tanhTwoAtATime (other, 4);
                ASSERT_EQ (std::memcmp (v, other, sizeof (v)), 0) << x;
                for (int lane = 0; lane < 4; ++lane)
                {
                    double alone[] = { 0.0, 0.0, 0.0, 0.0 };
                    alone[3 - lane] = args[lane];
                    tanhOf (alone, 4);
                    ASSERT_TRUE (sameBits (alone[3 - lane], v[lane])) << args[lane];
                }
            }
        }
        EXPECT_LE (worst, 4.5);
        // Its limits and its zero.
        double edges[] = { 1000.0, -0.0, -1000.0, 0.0 };
        tanhOf (edges, 4);
        EXPECT_EQ (edges[0], 1.0);
        EXPECT_EQ (edges[1], 0.0);
        EXPECT_EQ (edges[2], -1.0);
        EXPECT_EQ (edges[3], 0.0);
    }
}
