#include "dsp/QVAHumChannel.h"

#include "dsp/CoefficientDesigns.h"
#include "dsp/InstructionSet.h"
#include "dsp/LaneCascade.h"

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

namespace
{
constexpr int numSections = 5;

// The five sections pipelined across the lanes of a vector (see LaneCascade), four per
// 4-lane vector on the SSE2 baseline, all five in an 8-lane vector with AVX2: the same
// values as one section after the other. source (i) gives input sample i, in order.
template <int S, typename Source>
[[gnu::always_inline]] inline void runSections (BiquadSection* const* sections, float* out, int numSamples,
                                                Source& source) noexcept
{
    LaneCascade<1, S, numSections> cascade ({ sections });
    cascade.run (
        numSamples,
        [&source] (int i) {
            return lanes::Float4{ source (i), 0.0f, 0.0f, 0.0f };
        },
        [out] (int i, auto y) { out[i] = y[0]; });
}

template <typename Source>
void runSectionsBaseline (BiquadSection* const* sections, float* out, int numSamples, Source& source) noexcept
{
    runSections<4> (sections, out, numSamples, source);
}

template <typename Source>
__attribute__ ((target ("avx2"))) void runSectionsAvx2 (BiquadSection* const* sections, float* out, int numSamples,
                                                        Source& source) noexcept
{
    runSections<8> (sections, out, numSamples, source);
}

template <typename Source>
void runSectionsOn (BiquadSection* const* sections, float* out, int numSamples, Source& source) noexcept
{
    instructionSet::hasAvx2() ? runSectionsAvx2 (sections, out, numSamples, source)
                              : runSectionsBaseline (sections, out, numSamples, source);
}

// Runs the sections over source's samples under their locks, if every one is installed;
// false (nothing run, source not called) otherwise.
template <typename Source>
bool runIfAllActive (BiquadSection* const* sections, float* out, int numSamples, Source& source) noexcept
{
    BiquadSection::GroupLock locks;
    bool allActive = true;
    for (int k = 0; k < numSections; ++k)
    {
        locks.add (*sections[k]);
        allActive = allActive && sections[k]->isActive();
    }
    if (allActive)
        runSectionsOn (sections, out, numSamples, source);
    return allActive;
}
} // namespace

void QVAHumChannel::filter (float* data, int numSamples) noexcept
{
    BiquadSection* const sections[numSections] = { &hp150, &pk200, &pk600, &pk1000, &pk1400 };
    const auto input = [data] (int i) { return data[i]; };
    if (!runIfAllActive (sections, data, numSamples, input))
        // A section not installed (an unusable rate) passes the signal.
        BiquadSection::processInSeries (sections, numSections, data, numSamples);
}

void QVAHumChannel::render (float* out, int numSamples, double increment) noexcept
{
    if (increment > 0.0 && increment < 1.0 && phase >= 0.0 && phase < 1.0)
    {
        // renderSquare()'s steps, sample by sample as the sections take them: the phase's
        // recursion overlaps theirs.
        double p = phase;
        const auto square = [&p, increment] (int)
        {
            p += increment;
            if (p >= 1.0)
                p -= 1.0;
            return p < 0.5 ? 3.0e-6f : -3.0e-6f;
        };
        BiquadSection* const sections[numSections] = { &hp150, &pk200, &pk600, &pk1000, &pk1400 };
        if (runIfAllActive (sections, out, numSamples, square))
        {
            phase = p;
            return;
        }
    }
    renderSquare (out, numSamples, increment);
    filter (out, numSamples);
}

void QVAHumChannel::sanitiseState() noexcept
{
    if (!(phase >= 0.0 && phase < 1.0))
        phase = 0.0;
    for (auto* section : { &hp150, &pk200, &pk600, &pk1000, &pk1400 })
        section->sanitiseState();
}
} // namespace Tessaro9V
