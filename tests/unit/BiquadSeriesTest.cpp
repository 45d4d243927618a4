// Sections in series in one pass must give, bit for bit, what running each section's
// block operation in turn gives: the same output, the same states after the block (with
// the end-of-block snap) and inactive sections passing the signal untouched.
#include "dsp/BiquadSection.h"
#include "dsp/CoefficientDesigns.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

using namespace Tessaro9V;

namespace
{
constexpr double rate = 48000.0;

// Six different sections: steep low-pass and high-pass parts and two peaks.
std::array<BiquadSection, BiquadSection::maxInSeries> sections (unsigned activeMask)
{
    const BiquadDesign designs[] = { designs::lowPass (rate, 9000.0, designs::invQ0_5176),
                                     designs::lowPass (rate, 9000.0, designs::invQ1_9319),
                                     designs::highPass (rate, 30.0, designs::invQ0_7071),
                                     designs::highPass (rate, 30.0, designs::invQ1_9319),
                                     designs::peak (rate, 200.0, 0.5, 1.2),
                                     designs::peak (rate, 15000.0, 0.5, 0.8) };
    std::array<BiquadSection, BiquadSection::maxInSeries> s;
    for (size_t k = 0; k < s.size(); ++k)
    {
        EXPECT_TRUE (s[k].install (designs[k]));
        if ((activeMask & (1u << k)) == 0)
            s[k].deactivate();
    }
    return s;
}

bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }

// A burst of noise and then silence, so that the states decay into the snap's range.
std::vector<float> burst (int length)
{
    std::vector<float> v (static_cast<size_t> (length), 0.0f);
    juce::Random random (3);
    for (int i = 0; i < length / 4; ++i)
        v[static_cast<size_t> (i)] = random.nextFloat() * 2.0f - 1.0f;
    return v;
}
} // namespace

TEST (BiquadSeries, OnePassMatchesEachSectionInTurn)
{
    // All on, all off, gaps at the ends and in the middle, and every count from 1 to 6.
    for (const unsigned mask : { 0x3fu, 0x00u, 0x01u, 0x20u, 0x15u, 0x2au, 0x1eu, 0x03u, 0x07u, 0x0fu, 0x1fu })
        for (const int count : { 1, 2, 3, 4, 5, 6 })
        {
            auto inTurn = sections (mask);
            auto inSeries = sections (mask);
            BiquadSection* series[BiquadSection::maxInSeries];
            for (int k = 0; k < count; ++k)
                series[k] = &inSeries[static_cast<size_t> (k)];

            // Several blocks, one of them empty, so that states carry over between calls.
            auto expected = burst (3000);
            auto actual = expected;
            for (const auto& [start, length] : { std::pair{ 0, 700 }, std::pair{ 700, 0 }, std::pair{ 700, 2300 } })
            {
                for (int k = 0; k < count; ++k)
                    inTurn[static_cast<size_t> (k)].process (expected.data() + start, length);
                BiquadSection::processInSeries (series, count, actual.data() + start, length);
            }

            for (size_t i = 0; i < expected.size(); ++i)
                ASSERT_TRUE (sameBits (expected[i], actual[i])) << "mask " << mask << ", count " << count << ", " << i;
            for (size_t k = 0; k < inTurn.size(); ++k)
            {
                EXPECT_TRUE (sameBits (inTurn[k].state1(), inSeries[k].state1())) << mask << " " << count << " " << k;
                EXPECT_TRUE (sameBits (inTurn[k].state2(), inSeries[k].state2())) << mask << " " << count << " " << k;
                EXPECT_EQ (inTurn[k].isActive(), inSeries[k].isActive());
            }
        }
}

TEST (BiquadSeries, LaneSnapMatchesTheSingleValueSnapAtItsEdges)
{
    // The lanes test the magnitude; the single value compares with both limits. The same
    // result, sign of zero included, at the limits, next to them, for zeros, subnormals,
    // infinities and NaN.
    const float limit = 1.0e-8f, inf = std::numeric_limits<float>::infinity();
    const float values[] = { limit,
                             -limit,
                             std::nextafter (limit, 1.0f),
                             -std::nextafter (limit, 1.0f),
                             std::nextafter (limit, 0.0f),
                             -std::nextafter (limit, 0.0f),
                             0.0f,
                             -0.0f,
                             std::numeric_limits<float>::denorm_min(),
                             -std::numeric_limits<float>::denorm_min(),
                             1.0f,
                             -3.5f,
                             inf,
                             -inf,
                             std::numeric_limits<float>::quiet_NaN(),
                             -std::numeric_limits<float>::quiet_NaN() };
    for (size_t i = 0; i < std::size (values); i += 4)
    {
        const lanes::Float4 v{ values[i], values[i + 1], values[i + 2], values[i + 3] };
        const lanes::Float4 snapped = BiquadSection::snapToZero (v);
        for (int lane = 0; lane < 4; ++lane)
        {
            const float expected = BiquadSection::snapToZero (v[lane]), actual = snapped[lane];
            EXPECT_TRUE (sameBits (expected, actual)) << v[lane];
        }
    }
}
