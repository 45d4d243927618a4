#include "dsp/Tessaro9VTransfoChannel.h"

#include "dsp/CoefficientDesigns.h"
#include "dsp/InstructionSet.h"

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

namespace
{
// The pair's stages, the caller holding their locks: the high-pass and the peaks per sample
// into the saturation, the shelf per sample behind it, one pass of each stage's own
// arithmetic.
[[gnu::always_inline]] inline void runPair (Tessaro9VTransfoChannel& left, Tessaro9VTransfoChannel& right, float* l,
                                            float* r, int numSamples, double satScale) noexcept
{
    Tessaro9VDynamicHiPass::PairRun hiPass (left.dynamicHiPass, right.dynamicHiPass);
    BiquadSection::PairRun high (left.peak15k, right.peak15k);
    BiquadSection::PairRun low (left.peak200, right.peak200);
    BiquadSection::PairRun shelf (left.highShelf, right.highShelf);
    TransfoSaturation::processPair (
        left.saturation, right.saturation, l, r, numSamples, satScale,
        [&] (lanes::Float4 x) { return low.step (high.step (hiPass.step (x))); },
        [&shelf] (lanes::Float4 y) { return shelf.step (y); });
}

// Two builds of the same operations: the AVX2 one has three-operand instructions and so
// fewer moves; both give the same values.
void runPairBaseline (Tessaro9VTransfoChannel& left, Tessaro9VTransfoChannel& right, float* l, float* r, int numSamples,
                      double satScale) noexcept
{
    runPair (left, right, l, r, numSamples, satScale);
}

__attribute__ ((target ("avx2"))) void runPairAvx2 (Tessaro9VTransfoChannel& left, Tessaro9VTransfoChannel& right,
                                                    float* l, float* r, int numSamples, double satScale) noexcept
{
    runPair (left, right, l, r, numSamples, satScale);
}
} // namespace

bool Tessaro9VTransfoChannel::processPair (Tessaro9VTransfoChannel& left, Tessaro9VTransfoChannel& right, float* l,
                                           float* r, int numSamples, double satScale) noexcept
{
    BiquadSection::GroupLock locks;
    left.dynamicHiPass.lockSection (locks);
    right.dynamicHiPass.lockSection (locks);
    for (auto* section :
         { &left.peak15k, &right.peak15k, &left.peak200, &right.peak200, &left.highShelf, &right.highShelf })
    {
        locks.add (*section);
        if (!section->isActive())
            return false;
    }

    instructionSet::hasAvx2() ? runPairAvx2 (left, right, l, r, numSamples, satScale)
                              : runPairBaseline (left, right, l, r, numSamples, satScale);
    return true;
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
