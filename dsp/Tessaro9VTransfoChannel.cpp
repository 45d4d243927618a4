#include "dsp/Tessaro9VTransfoChannel.h"

#include "dsp/CoefficientDesigns.h"

namespace Tessaro9V
{
void Tessaro9VTransfoChannel::init (double sampleRate) noexcept
{
    dynamicHiPass.init (sampleRate);

    // The shelf's gain in dB is the square of the rate in units of 42 kHz.
    const double rateRatio = sampleRate / 42000.0;
    highShelf.install (designs::highShelf (sampleRate, 0.45 * sampleRate, 0.1,
                                           designs::amplitudeFromDecibels (rateRatio * rateRatio)));
    peak15k.install (designs::peak (sampleRate, 15000.0, 0.5, designs::amplitudeFromDecibels (1.0)));
    peak200.install (designs::peak (sampleRate, 200.0, 0.5, designs::amplitudeFromDecibels (1.5)));
    highShelf.reset();
    peak15k.reset();
    peak200.reset();

    saturation.init (sampleRate);
}

void Tessaro9VTransfoChannel::process (float* data, int numSamples, double satScale) noexcept
{
    // The high-pass and both peaks per sample in one loop: the same arithmetic as one
    // stage over the whole block after the other, but their recursions overlap in the
    // processor. Their sections' locks are held for the whole loop.
    {
        Tessaro9VDynamicHiPass::Run hiPass (dynamicHiPass);
        BiquadSection::BlockRun high (peak15k);
        BiquadSection::BlockRun low (peak200);
        for (int i = 0; i < numSamples; ++i)
            data[i] = low.step (high.step (hiPass.step (data[i])));
    }
    saturation.process (data, numSamples, satScale);
    highShelf.process (data, numSamples);
}

void Tessaro9VTransfoChannel::sanitiseState() noexcept
{
    dynamicHiPass.sanitiseState();
    peak15k.sanitiseState();
    peak200.sanitiseState();
    saturation.sanitiseState();
    highShelf.sanitiseState();
}
} // namespace Tessaro9V
