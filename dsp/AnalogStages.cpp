#include "dsp/AnalogStages.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tessaro9V::analog
{
namespace
{
// Eight single-precision lanes, their images in double precision and integer views of both.
using Float8 = float __attribute__ ((vector_size (32)));
using Int8 = int __attribute__ ((vector_size (32)));
using Long4 = long long __attribute__ ((vector_size (32)));
using Double8 = double __attribute__ ((vector_size (64)));
using Long8 = long long __attribute__ ((vector_size (64)));
constexpr int width = 8;

// How close to a float rounding midpoint an exact cube may come before the lane is left to
// the C library, in units of 2^-29 float ULP (the low 29 bits of a double's mantissa below
// a float's): 2^21, that is 1/256 = 0.0039 ULP. The C library's powf (a, 3) is off the
// correctly rounded cube only for cubes within 0.0017 ULP of a midpoint (all floats
// measured), so outside this band both agree, with more than twice that as reserve.
constexpr int midpointMargin = 1 << 21;

// The cubes of eight lanes rounded once to float, and the lanes whose result may differ
// from the C library's: near a rounding midpoint, below 2^-42 (subnormal cubes, negative
// values) but not zero, above 2^42 (cubes near or past overflow), infinite or NaN.
//
// a * a is exact in double (48 bits); times a it rounds once, to within 2^-30 float ULP of
// the exact cube, with no float midpoint between the two other than the rounded value
// itself (a midpoint is a double): so the float nearest to it is the correctly rounded cube
// unless it lies on a midpoint, which the margin excludes.
__attribute__ ((always_inline)) inline void cubeLanes (const Float8& a, Float8& cube, Int8& slow) noexcept
{
    const Double8 d = __builtin_convertvector(a, Double8);
    const Double8 c = d * d * d;
    cube = __builtin_convertvector(c, Float8);
    const Int8 belowFloat = __builtin_convertvector(reinterpret_cast<Long8> (c) & 0x1fffffff, Int8);
    const Int8 fromMidpoint = belowFloat - (1 << 28);
    const Int8 nearMidpoint = (fromMidpoint > -midpointMargin) & (fromMidpoint < midpointMargin);
    const Int8 inRange = ((a >= 0x1p-42f) & (a <= 0x1p42f)) | (a == 0.0f);
    slow = nearMidpoint | ~inRange;
}

__attribute__ ((always_inline)) inline bool any (const Int8& mask) noexcept
{
    const Long4 q = reinterpret_cast<Long4> (mask);
    return (q[0] | q[1] | q[2] | q[3]) != 0;
}

__attribute__ ((always_inline)) inline void cubeBlock (const Float8& a, Float8& cube) noexcept
{
    Int8 slow;
    cubeLanes (a, cube, slow);
    if (any (slow))
        for (int j = 0; j < width; ++j)
            if (slow[j] != 0)
                cube[j] = std::pow (a[j], 3.0f);
}

// The whole run, inlined into each instruction set's entry point below.
__attribute__ ((always_inline)) inline void cubeRun (const float* in, float* out, int n) noexcept
{
    int i = 0;
    for (; i + width <= n; i += width)
    {
        Float8 a, cube;
        std::memcpy (&a, in + i, sizeof (a));
        cubeBlock (a, cube);
        std::memcpy (out + i, &cube, sizeof (cube));
    }
    if (i < n)
    {
        const auto bytes = static_cast<size_t> (n - i) * sizeof (float);
        Float8 a{}, cube;
        std::memcpy (&a, in + i, bytes);
        cubeBlock (a, cube);
        std::memcpy (out + i, &cube, bytes);
    }
}
} // namespace

// The same operations in either instruction set, so the same results.
__attribute__ ((target_clones ("avx2", "default"))) void cubes (const float* in, float* out, int n) noexcept
{
    cubeRun (in, out, n);
}

void cubesBaseline (const float* in, float* out, int n) noexcept { cubeRun (in, out, n); }

void softClip (float* data, int numSamples) noexcept
{
    // y = +-16 (tanh (a^3))^(1/3) with a = |x / 16|, one function at a time over a stretch
    // of samples: the same results as sample by sample, but consecutive calls are
    // independent and overlap, where each sample's three calls would wait for one another.
    constexpr int stretch = 128;
    float m[stretch];
    for (int start = 0; start < numSamples; start += stretch)
    {
        const int n = std::min (stretch, numSamples - start);
        float* const x = data + start;
        for (int i = 0; i < n; ++i)
            m[i] = std::fabs (x[i] * 0.0625f);
        cubes (m, m, n);
        for (int i = 0; i < n; ++i)
            m[i] = std::tanh (m[i]);
        for (int i = 0; i < n; ++i)
            x[i] = std::copysign (16.0f * std::pow (m[i], 0.33333334f), x[i]);
    }
}
} // namespace Tessaro9V::analog
