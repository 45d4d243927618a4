#include "dsp/AnalogStages.h"

#include <algorithm>
#include <cmath>

namespace Tessaro9V::analog
{
void softClip (float* data, int numSamples) noexcept
{
    // y = +-16 (tanh (a^3))^(1/3) with a = |x / 16|, one function at a time over a stretch
    // of samples: the same calls on the same values as sample by sample, but consecutive
    // calls are independent and overlap, where each sample's three calls would wait for
    // one another.
    constexpr int stretch = 128;
    float m[stretch];
    for (int start = 0; start < numSamples; start += stretch)
    {
        const int n = std::min (stretch, numSamples - start);
        float* const x = data + start;
        for (int i = 0; i < n; ++i)
            m[i] = std::pow (std::fabs (x[i] * 0.0625f), 3.0f);
        for (int i = 0; i < n; ++i)
            m[i] = std::tanh (m[i]);
        for (int i = 0; i < n; ++i)
            x[i] = std::copysign (16.0f * std::pow (m[i], 0.33333334f), x[i]);
    }
}
} // namespace Tessaro9V::analog
