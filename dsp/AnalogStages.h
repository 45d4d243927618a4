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

// Soft clip bounded by +-16 on the scaled signal; transparent for small signals.
void softClip (float* data, int numSamples) noexcept;
} // namespace analog
} // namespace Tessaro9V
