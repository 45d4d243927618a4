#include "dsp/QVAHumChannel.h"

#include "dsp/CoefficientDesigns.h"

#include <cmath>

namespace Tessaro9V
{
void QVAHumChannel::init (double sampleRate) noexcept
{
    phase = 0.0;
    hp150.install (designs::highPass (sampleRate, 150.0, designs::invSqrt2));
    pk200.install (designs::peak (sampleRate, 200.0, 1.0, designs::amplitudeFromDecibels (10.0)));
    pk600.install (designs::peak (sampleRate, 600.0, 5.0, designs::amplitudeFromDecibels (10.0)));
    pk1000.install (designs::peak (sampleRate, 1000.0, 5.0, designs::amplitudeFromDecibels (9.0)));
    pk1400.install (designs::peak (sampleRate, 1400.0, 5.0, designs::amplitudeFromDecibels (7.0)));
    for (auto* section : { &hp150, &pk200, &pk600, &pk1000, &pk1400 })
        section->reset();
}

void QVAHumChannel::renderSquare (float* out, int numSamples, double increment) noexcept
{
    double p = phase;
    if (increment > 0.0 && increment < 1.0 && p >= 0.0 && p < 1.0)
    {
        // p + increment stays below 2, so floor (p) is 0 or 1 and the subtraction below is
        // the one p - floor (p) makes; the phase stays in [0, 1).
        for (int i = 0; i < numSamples; ++i)
        {
            p += increment;
            if (p >= 1.0)
                p -= 1.0;
            out[i] = p < 0.5 ? 3.0e-6f : -3.0e-6f;
        }
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
        {
            p += increment;
            p -= std::floor (p);
            out[i] = p < 0.5 ? 3.0e-6f : -3.0e-6f;
        }
    }
    phase = p;
}

void QVAHumChannel::filter (float* data, int numSamples) noexcept
{
    BiquadSection* const sections[] = { &hp150, &pk200, &pk600, &pk1000, &pk1400 };
    BiquadSection::processInSeries (sections, 5, data, numSamples);
}

void QVAHumChannel::sanitiseState() noexcept
{
    if (!(phase >= 0.0 && phase < 1.0))
        phase = 0.0;
    for (auto* section : { &hp150, &pk200, &pk600, &pk1000, &pk1400 })
        section->sanitiseState();
}
} // namespace Tessaro9V
