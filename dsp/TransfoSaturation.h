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
    // first, then its shaping four values at a time through the vector tanh, then the
    // differentiation: the same values as sample by sample.
    void process (float* data, int numSamples, double k) noexcept
    {
        const double ri = 1.0 - integratorCoeff;
        const double rd = 1.0 - differentiatorCoeff;
        alignas (16) double h[stretch + 3], kh[stretch + 3];
        double hp = hPrev, gp = gPrev;
        for (int start = 0; start < numSamples; start += stretch)
        {
            const int n = std::min (stretch, numSamples - start);
            float* const x = data + start;
            for (int i = 0; i < n; ++i)
            {
                h[i] = hp = x[i] + ri * hp;
                kh[i] = k * hp;
            }
            shape (h, kh, n, k);
            for (int i = 0; i < n; ++i)
            {
                x[i] = static_cast<float> (h[i] - rd * gp);
                gp = h[i];
            }
        }
        hPrev = hp;
        gPrev = gp;
    }

    // process() for the two channels of a stereo pair, side by side in lanes 0 and 1, each
    // channel's result bit for bit as process() gives it, with the stages before and after
    // it per sample: the input is before (x) for each sample x of (l, r) in lanes 0 and 1,
    // and (l, r) becomes after (y) for each result y. The differentiation and after() of a
    // stretch run in the same loop as the integration of the next one (each stage still
    // takes its samples in order), so that their recursions overlap in the processor.
    template <typename Before, typename After>
    [[gnu::always_inline]] static void processPair (TransfoSaturation& left, TransfoSaturation& right, float* l,
                                                    float* r, int numSamples, double k, Before&& before,
                                                    After&& after) noexcept
    {
        using lanes::Double2;
        const Double2 ri = lanes::pair (1.0 - left.integratorCoeff, 1.0 - right.integratorCoeff);
        const Double2 rd = lanes::pair (1.0 - left.differentiatorCoeff, 1.0 - right.differentiatorCoeff);
        // The two channels' values interleaved: each group of four is two samples of both.
        // Two stretches' shaped values: the one being integrated and the one before it.
        alignas (16) double h[2][2 * stretch + 2], kh[2 * stretch + 2];
        const Double2 kk = lanes::splat (k);
        Double2 hp = lanes::pair (left.hPrev, right.hPrev), gp = lanes::pair (left.gPrev, right.gPrev);

        const auto integrate = [&] (double* into, int at, int i)
        {
            hp = lanes::widen (before (lanes::pair (l[at + i], r[at + i]))) + ri * hp;
            const Double2 scaled = kk * hp;
            into[2 * i] = hp[0];
            into[2 * i + 1] = hp[1];
            kh[2 * i] = scaled[0];
            kh[2 * i + 1] = scaled[1];
        };
        const auto differentiate = [&] (const double* from, int at, int i)
        {
            const Double2 g{ from[2 * i], from[2 * i + 1] };
            const lanes::Float4 y = after (lanes::narrow (g - rd * gp));
            gp = g;
            l[at + i] = y[0];
            r[at + i] = y[1];
        };

        const double* shaped = nullptr; // the stretch before, shaped and not yet differentiated
        int shapedStart = 0, shapedCount = 0;
        for (int start = 0, buffer = 0; start < numSamples; start += stretch, buffer ^= 1)
        {
            const int n = std::min (stretch, numSamples - start);
            double* const into = h[buffer];
            // A stretch is never longer than the one before it.
            int i = 0;
            for (; i < shapedCount && i < n; ++i)
            {
                integrate (into, start, i);
                differentiate (shaped, shapedStart, i);
            }
            for (int j = i; j < shapedCount; ++j)
                differentiate (shaped, shapedStart, j);
            for (; i < n; ++i)
                integrate (into, start, i);
            shape (into, kh, 2 * n, k);
            shaped = into;
            shapedStart = start;
            shapedCount = n;
        }
        for (int i = 0; i < shapedCount; ++i)
            differentiate (shaped, shapedStart, i);
        left.hPrev = hp[0];
        right.hPrev = hp[1];
        left.gPrev = gp[0];
        right.gPrev = gp[1];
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
    static constexpr int stretch = 64;

    // g = 1.5 h - 0.5 tanh (k h) / k for count values of h in place, given k h in kh (which
    // it overwrites); both have room for up to three more values after them, which are
    // padded so that the tanh takes four at a time.
    static void shape (double* h, double* kh, int count, double k) noexcept
    {
        const int padded = (count + 3) & ~3;
        for (int i = count; i < padded; ++i)
            h[i] = kh[i] = 0.0;
        vectorMaths::tanh (kh, padded);
        // 0.5 / k once for the stretch: a multiply per value where a division would cost
        // several (the result moves by about an ULP of the tanh's term).
        const lanes::Double2 halfOverK = lanes::splat (0.5 / k);
        for (int i = 0; i < padded; i += 2)
        {
            const lanes::Double2 hv{ h[i], h[i + 1] };
            const lanes::Double2 g = lanes::splat (1.5) * hv - lanes::Double2{ kh[i], kh[i + 1] } * halfOverK;
            h[i] = g[0];
            h[i + 1] = g[1];
        }
    }

    double hPrev = 0.0;
    double gPrev = 0.0;
    double integratorCoeff = 0.0;
    double differentiatorCoeff = 0.0;
};
} // namespace Tessaro9V
