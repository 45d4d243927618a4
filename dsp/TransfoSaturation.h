#pragma once

#include "dsp/VectorMaths.h"

#include <algorithm>
#include <cmath>

namespace Tessaro9V
{
// Low-frequency saturation of the transformer: the leaky integral of the signal is shaped
// by g = 1.5 h - 0.5 tanh(k h) / k and differentiated back with the same pole. Transparent
// for small k h; large integrated excursions (low frequencies, high levels) are expanded.
// Double precision throughout.
class TransfoSaturation
{
public:
    // A 2.5 ms time constant for both poles; clears the history.
    void init (double sampleRate) noexcept
    {
        integratorCoeff = 1.0 - std::exp (-1.0 / (0.0025 * sampleRate));
        differentiatorCoeff = integratorCoeff;
        hPrev = gPrev = 0.0;
    }

    // k is the block's scale, 300 / sample rate. The leaky integral of a stretch of samples
    // first, then its shaping two values at a time through the vector tanh, then the
    // differentiation: the same values as sample by sample.
    void process (float* data, int numSamples, double k) noexcept
    {
        const double ri = 1.0 - integratorCoeff;
        const double rd = 1.0 - differentiatorCoeff;
        const lanes::Double2 kk = lanes::splat (k);
        constexpr int stretch = 64;
        alignas (16) double h[stretch];
        double hp = hPrev, gp = gPrev;
        for (int start = 0; start < numSamples; start += stretch)
        {
            const int n = std::min (stretch, numSamples - start);
            float* const x = data + start;
            for (int i = 0; i < n; ++i)
                h[i] = hp = x[i] + ri * hp;
            if ((n & 1) != 0)
                h[n] = 0.0;
            for (int i = 0; i < n; i += 2)
            {
                const lanes::Double2 hv{ h[i], h[i + 1] };
                const lanes::Double2 g =
                    lanes::splat (1.5) * hv - lanes::splat (0.5) * vectorMaths::tanh (kk * hv) / kk;
                h[i] = g[0];
                h[i + 1] = g[1];
            }
            for (int i = 0; i < n; ++i)
            {
                x[i] = static_cast<float> (h[i] - rd * gp);
                gp = h[i];
            }
        }
        hPrev = hp;
        gPrev = gp;
    }

    // End of block: a non-finite history (from a bad input sample) is cleared, and a
    // history that has decayed to nothing audible is flushed so that it never turns into
    // subnormal numbers.
    void sanitiseState() noexcept
    {
        const bool finite = std::isfinite (hPrev) && std::isfinite (gPrev);
        if (!finite || (std::abs (hPrev) < 1.0e-15 && std::abs (gPrev) < 1.0e-15))
            hPrev = gPrev = 0.0;
    }

    double integratorState() const noexcept { return hPrev; }
    double shapedState() const noexcept { return gPrev; }

private:
    double hPrev = 0.0;
    double gPrev = 0.0;
    double integratorCoeff = 0.0;
    double differentiatorCoeff = 0.0;
};
} // namespace Tessaro9V
