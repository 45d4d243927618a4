#pragma once

#include "dsp/NoiseSource.h"

namespace Tessaro9V
{
namespace analog
{
// Adds the faint noise floor, uniform over [-1, 1) x 3.5e-5 on the scaled signal.
inline void addNoise (float* data, int numSamples, NoiseSource& source) noexcept
{
    constexpr int stretch = 64;
    uint32_t values[stretch];
    for (int start = 0; start < numSamples; start += stretch)
    {
        const int n = numSamples - start < stretch ? numSamples - start : stretch;
        source.fill (values, n);
        for (int i = 0; i < n; ++i)
        {
            float x = static_cast<float> (static_cast<int32_t> (values[i])) * 4.656612873077393e-10f;
            x = x + x;
            x = x - 1.0f;
            x = x * 3.5e-5f;
            data[start + i] = data[start + i] + x;
        }
    }
}

// out[i] = std::pow (in[i], 3.0f), bit for bit, for any n values (in may be out): exact
// cubes rounded once where that is provably the C library's result, the C library's own
// call for the rest (cubes within 0.004 ULP of a rounding midpoint, subnormal or overflowing
// cubes, negative, infinite and NaN values), under the default rounding with or without
// flushed denormals. Fast for zero and [2^-42, 2^42] on processors with AVX2 and FMA; on
// others the C library's calls.
void cubes (const float* in, float* out, int n) noexcept;

// out[i] = std::pow (in[i], 0.33333334f) in the same way: a double-precision power rounded
// once where that is provably the C library's result, its own call for the rest. Fast for
// zero and [2^-124, 1] on processors with AVX2 and FMA.
void cubeRoots (const float* in, float* out, int n) noexcept;

// out[i] = std::tanh (in[i]) in the same way: from expm1 in double precision, rounded once
// where that is provably the C library's expm1f (or where either float around it gives the
// same tanh), then the C library's own float steps; its own call for the rest. Fast for zero
// and [2^-100, 22), and 1 from there on, on processors with AVX2 and FMA.
void tanhs (const float* in, float* out, int n) noexcept;

// Soft clip bounded by +-16 on the scaled signal; transparent for small signals.
void softClip (float* data, int numSamples) noexcept;
} // namespace analog
} // namespace Tessaro9V
