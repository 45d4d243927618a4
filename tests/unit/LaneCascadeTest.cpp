// Sections in series pipelined across vector lanes must give, for one channel or a pair,
// every output sample and every state exactly as each section's own process() in turn,
// for any block length; the hum's generator gives the same on every instruction-set build.
#include "dsp/LaneCascade.h"
#include "dsp/CoefficientDesigns.h"
#include "dsp/InstructionSet.h"
#include "dsp/QVAHum.h"
#include "support/LaneTesting.h"
#include "support/TestAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

using namespace Tessaro9V;
using namespace Tessaro9V::laneTesting;

namespace
{
// Sample rate shared by the section designs and by the hum's prepareToPlay below.
constexpr double rate = 48000.0;

// A mix of sections with resonances, a high-pass and a low-pass, each with a different
// state from a first block.
std::vector<BiquadDesign> designs (int n)
{
    // Cycles through three kinds by k % 3: for n = 5 that gives a 200 Hz peak, a 100 Hz high-pass,
    // a 6000 Hz low-pass, an 800 Hz peak and a 250 Hz high-pass.
    std::vector<BiquadDesign> d;
    for (int k = 0; k < n; ++k)
        d.push_back (k % 3 == 0   ? designs::peak (rate, 200.0 * (k + 1), 2.0, designs::amplitudeFromDecibels (8.0))
                     : k % 3 == 1 ? designs::highPass (rate, 50.0 * (k + 1), designs::invSqrt2)
                                  : designs::lowPass (rate, 2000.0 * (k + 1), 1.0));
    return d;
}

// Uniform values in [-1, 1) from a seeded juce::Random, so the same seed always gives the same
// block for the cascade copy and the reference copy.
std::vector<float> noise (int length, int seed)
{
    std::vector<float> v (static_cast<size_t> (length));
    juce::Random random (seed);
    for (auto& x : v)
        x = random.nextFloat() * 2.0f - 1.0f;
    return v;
}

// C channels of N sections through the cascade with S sections per vector, against the same
// sections run one after another, block after block.
template <int C, int S, int N>
void expectCascadeEqualsSectionsInTurn()
{
    // Two identical sets of sections: lanesSections go through the cascade, plainSections through
    // their own process(). Both keep their state across blocks, so each block starts from what the
    // previous block left behind.
    std::array<std::array<BiquadSection, N>, C> lanesSections, plainSections;
    for (auto* set : { &lanesSections, &plainSections })
        for (auto& channel : *set)
            for (int k = 0; k < N; ++k)
                channel[static_cast<size_t> (k)].install (designs (N)[static_cast<size_t> (k)]);

    int block = 0;
    // The lengths mix single samples, short odd lengths and long ones such as 4099, so block edges
    // fall at many different points relative to the lanes.
    for (const int length : { 7, 1, 2, 3, 5, 256, 129, 4099, 1, 64 })
    {
        SCOPED_TRACE (::testing::Message() << C << " channels, " << N << " sections, " << S << " per vector, block "
                                           << block << " of length " << length);
        std::array<std::vector<float>, C> data, expected;
        std::array<BiquadSection*, N> pointers[C];
        for (int c = 0; c < C; ++c)
        {
            // The seed 100 * block + c gives each channel and block its own noise. expected is a
            // copy that is filtered in place.
            data[c] = expected[c] = noise (length, 100 * block + c);
            for (int k = 0; k < N; ++k)
            {
                // The reference path: section k runs over the whole block before section k + 1
                // sees any of it.
                plainSections[c][static_cast<size_t> (k)].process (expected[c].data(), length);
                pointers[c][static_cast<size_t> (k)] = &lanesSections[c][static_cast<size_t> (k)];
            }
        }
        std::array<BiquadSection* const*, C> channels;
        for (int c = 0; c < C; ++c)
            channels[static_cast<size_t> (c)] = pointers[c].data();
        {
            // The cascade exists only inside these braces, so the state checks below run after it
            // has been destroyed.
            LaneCascade<C, S, N> cascade (channels);
            cascade.run (
                length,
                [&] (int i)
                {
                    // Channel c is packed into lane c. With C at most 2, the remaining lanes stay
                    // zero and are ignored on the way out.
                    lanes::Float4 x{};
                    for (int c = 0; c < C; ++c)
                        x[c] = data[c][static_cast<size_t> (i)];
                    return x;
                },
                [&] (int i, lanes::Float4 y)
                {
                    for (int c = 0; c < C; ++c)
                        data[c][static_cast<size_t> (i)] = y[c];
                });
        }
        for (int c = 0; c < C; ++c)
        {
            // sameBits demands identical bits, not closeness, for the samples and for both states
            // of every section.
            ASSERT_TRUE (sameBits (data[c], expected[c])) << "channel " << c;
            for (size_t k = 0; k < N; ++k)
                ASSERT_TRUE (sameBits (lanesSections[c][k].state1(), plainSections[c][k].state1()) &&
                             sameBits (lanesSections[c][k].state2(), plainSections[c][k].state2()))
                    << "channel " << c << " section " << k;
        }
        ++block;
    }
}
} // namespace

TEST (LaneCascade, OneChannelAndPairsMatchTheSectionsInTurn)
{
    // The cases cover section counts below, equal to and not a multiple of the sections per
    // vector. For example, 5 sections at 4 per vector leaves one section over.
    expectCascadeEqualsSectionsInTurn<1, 4, 1>();
    expectCascadeEqualsSectionsInTurn<1, 4, 4>();
    expectCascadeEqualsSectionsInTurn<1, 4, 5>();
    expectCascadeEqualsSectionsInTurn<1, 8, 5>();
    expectCascadeEqualsSectionsInTurn<1, 8, 8>();
    expectCascadeEqualsSectionsInTurn<1, 8, 11>();
    expectCascadeEqualsSectionsInTurn<2, 2, 3>();
    expectCascadeEqualsSectionsInTurn<2, 4, 6>();
    expectCascadeEqualsSectionsInTurn<2, 4, 7>();
}

TEST (LaneCascade, HumIsTheSameOnEveryInstructionSetBuild)
{
    std::vector<std::vector<float>> outputs;
    onEveryInstructionSet (
        [&]
        {
            // Each build gets a fresh hum, so every run starts from the same state.
            QVAHum hum;
            hum.prepareToPlay (rate, 1);
            auto& out = outputs.emplace_back();
            for (const int length : { 1, 7, 480, 4099 })
            {
                std::vector<float> block (static_cast<size_t> (length), 0.0f);
                hum.processSamples (block.data(), length, 0);
                out.insert (out.end(), block.begin(), block.end());
            }
        });
    ASSERT_GE (outputs.size(), 1u);
    for (size_t k = 1; k < outputs.size(); ++k)
        EXPECT_TRUE (sameBits (outputs[0], outputs[k])) << "build " << k;
    // Without this check, output that was silent on every build would pass.
    EXPECT_GT (*std::max_element (outputs[0].begin(), outputs[0].end()), 0.0f); // there is hum
}
