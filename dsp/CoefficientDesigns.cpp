/*
 * Builds the raw six values of each second-order design and the gain conversions they take. The
 * pass filters come out with a0 already 1; the peak and shelf designs leave division by a0 to
 * install().
 */
#include "dsp/CoefficientDesigns.h"

#include <algorithm>
#include <cmath>

namespace Tessaro9V::designs
{
namespace
{
double shelfBeta (double w, double s, double a) noexcept
{
    // With s = 1 the first term vanishes, leaving sin(w) sqrt(2a).
    return std::sin (w) * std::sqrt ((a * a + 1.0) * (1.0 / s - 1.0) + 2.0 * a);
}
} // namespace

float gainFromDecibels (double dB) noexcept
{
    // At or below -100 dB the factor is exactly 0; 6 dB gives 10^0.3, about 1.995.
    return dB > -100.0 ? static_cast<float> (std::pow (10.0, 0.05 * dB)) : 0.0f;
}

double amplitudeFromGain (float gain) noexcept
{
    // A negative gain gives a NaN root, which fails root > 0 and yields 0; 1.995 gives about
    // 1.413.
    const float root = std::sqrt (gain);
    return root > 0.0f ? static_cast<double> (root) : 0.0;
}

BiquadDesign highPass (double fs, double f, double invQ) noexcept
{
    const double n = std::tan (pi * f / fs);
    const double c = 1.0 / (1.0 + n * invQ + n * n);
    // For f = fs/4 and invQ = sqrt(2): n = 1, c = 1/3.414 = 0.2929, a1 = 0, a2 = c (2 - 1.414) =
    // 0.1716.
    return { c, -2.0 * c, c, 1.0, 2.0 * c * (n * n - 1.0), c * (1.0 - n * invQ + n * n) };
}

BiquadDesign lowPass (double fs, double f, double invQ) noexcept
{
    // Uses the reciprocal tangent, so b1 and a1 mirror highPass's signs.
    const double n = 1.0 / std::tan (pi * f / fs);
    const double c = 1.0 / (1.0 + n * invQ + n * n);
    return { c, 2.0 * c, c, 1.0, 2.0 * c * (1.0 - n * n), c * (1.0 - n * invQ + n * n) };
}

BiquadDesign peak (double fs, double f, double q, double a) noexcept
{
    const double w = 2.0 * pi * f / fs;
    const double alpha = std::sin (w) / (2.0 * q);
    const double cosW = std::cos (w);
    return { 1.0 + alpha * a, -2.0 * cosW, 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * cosW, 1.0 - alpha / a };
}

BiquadDesign lowShelf (double fs, double f, double s, double a) noexcept
{
    // Frequencies below 2 Hz are raised to 2 Hz.
    const double w = 2.0 * pi * std::max (f, 2.0) / fs;
    const double beta = shelfBeta (w, s, a);
    const double cosW = std::cos (w);
    return { a * ((a + 1.0) - (a - 1.0) * cosW + beta),
             2.0 * a * ((a - 1.0) - (a + 1.0) * cosW),
             a * ((a + 1.0) - (a - 1.0) * cosW - beta),
             (a + 1.0) + (a - 1.0) * cosW + beta,
             -2.0 * ((a - 1.0) + (a + 1.0) * cosW),
             (a + 1.0) + (a - 1.0) * cosW - beta };
}

BiquadDesign highShelf (double fs, double f, double s, double a) noexcept
{
    const double w = 2.0 * pi * std::max (f, 2.0) / fs;
    const double beta = shelfBeta (w, s, a);
    const double cosW = std::cos (w);
    return { a * ((a + 1.0) + (a - 1.0) * cosW + beta),
             -2.0 * a * ((a - 1.0) + (a + 1.0) * cosW),
             a * ((a + 1.0) + (a - 1.0) * cosW - beta),
             (a + 1.0) - (a - 1.0) * cosW + beta,
             2.0 * ((a - 1.0) - (a + 1.0) * cosW),
             (a + 1.0) - (a - 1.0) * cosW - beta };
}
} // namespace Tessaro9V::designs
