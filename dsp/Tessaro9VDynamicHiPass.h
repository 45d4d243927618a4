#pragma once

#include "dsp/BiquadSection.h"
#include "dsp/SoftSaturation.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Tessaro9V
{
// High-pass whose corner follows the level: 42 Hz (Q 1) for quiet signals, moving down to
// 18 Hz (Q 0.7071) as a 5 ms level follower rises to 0.6. The coefficients are interpolated
// between the two sets, coefficient by coefficient, and installed per sample under the
// section's lock, taken once per block.
class Tessaro9VDynamicHiPass
{
public:
    // Computes both coefficient sets for the rate and clears the history.
    void init (double sampleRate) noexcept;

    // One block in place, sample by sample.
    void process (float* data, int numSamples) noexcept;

    // One block taken apart, for loops that run several stages per sample: holds the
    // section's lock and the follower from construction to destruction; step() is the
    // work process() does on one sample.
    class Run
    {
    public:
        explicit Run (Tessaro9VDynamicHiPass& h) noexcept
            : owner (h), section (h.filter), envelope (h.envelope), lastControl (h.lastControl)
        {
        }

        ~Run()
        {
            owner.envelope = envelope;
            owner.lastControl = lastControl;
        }

        float step (float x) noexcept
        {
            envelope = owner.envA * std::abs (static_cast<double> (x)) + owner.envB * envelope;
            const double c = softSaturation (5.0 * envelope);
            if (c != lastControl) // also true when either is NaN
            {
                lastControl = c;
                float set[5];
                if (owner.coefficientsFor (c, set))
                    section.install (set);
            }
            return section.step (x);
        }

    private:
        Tessaro9VDynamicHiPass& owner;
        BiquadSection::VaryingRun section;
        double envelope, lastControl;

        JUCE_DECLARE_NON_COPYABLE (Run)
    };

    // Run for the two channels of a stereo pair in lanes 0 and 1: each lane does exactly what
    // Run does for its channel, installing or refusing its own sets. The caller holds both
    // sections' locks (lockSection) for as long as the run lives.
    class PairRun
    {
    public:
        PairRun (Tessaro9VDynamicHiPass& l, Tessaro9VDynamicHiPass& r) noexcept
            : left (l), right (r), section (l.filter, r.filter), envelope (lanes::pair (l.envelope, r.envelope)),
              lastControl (lanes::pair (l.lastControl, r.lastControl)), envA (lanes::pair (l.envA, r.envA)),
              envB (lanes::pair (l.envB, r.envB))
        {
            for (size_t i = 0; i < 5; ++i)
            {
                quiet[i] = lanes::pair (l.quietCoeffs[i], r.quietCoeffs[i]);
                delta[i] = lanes::pair (l.coeffDelta[i], r.coeffDelta[i]);
            }
        }

        ~PairRun()
        {
            left.envelope = envelope[0];
            right.envelope = envelope[1];
            left.lastControl = lastControl[0];
            right.lastControl = lastControl[1];
        }

        lanes::Float4 step (lanes::Float4 x) noexcept
        {
            using lanes::Double2;
            using lanes::splat;
            envelope = envA * lanes::abs (lanes::widen (x)) + envB * envelope;
            const Double2 c = softSaturation (splat (5.0) * envelope);
            const lanes::Mask2 changed = c != lastControl; // also where either is NaN
            if (lanes::any (changed))
            {
                lastControl = lanes::select (changed, c, lastControl);
                // coefficientsFor() in each lane; the set goes in where the control changed
                // and the section would take it.
                lanes::Float4 set[5];
                for (size_t i = 0; i < 5; ++i)
                    set[i] = lanes::narrow (quiet[i] + c * delta[i]);
                // isUsableSet(): the pole test alone decides, as the sets and c (in -1..1 or
                // NaN) are finite or NaN together, and a NaN a2 fails the test.
                const Double2 a1 = lanes::widen (set[3]), a2 = lanes::widen (set[4]);
                const lanes::Mask2 stable =
                    lanes::both (lanes::abs (a2) < splat (1.0), lanes::abs (a1) < splat (1.0) + a2);
                section.install (lanes::narrowMask (lanes::both (changed, stable)), set);
            }
            return section.step (x);
        }

    private:
        Tessaro9VDynamicHiPass& left;
        Tessaro9VDynamicHiPass& right;
        BiquadSection::VaryingPairRun section;
        lanes::Double2 envelope, lastControl, envA, envB;
        lanes::Double2 quiet[5], delta[5];

        JUCE_DECLARE_NON_COPYABLE (PairRun)
    };

    // Takes the section's lock into a group, for a PairRun.
    void lockSection (BiquadSection::GroupLock& locks) noexcept { locks.add (filter); }

    // End of block: drops any non-finite value a bad input sample left in the follower,
    // the control or the section, and flushes a follower too small to matter.
    void sanitiseState() noexcept;

    // Control value c (0 = 42 Hz set, 1 = 18 Hz set) of the coefficients now installed.
    double control() const noexcept { return lastControl; }
    double envelopeLevel() const noexcept { return envelope; }
    const BiquadSection& section() const noexcept { return filter; }

private:
    using Coefficients = std::array<double, 5>; // b0, b1, b2, a1, a2 (a0 = 1)

    void installControl (double c) noexcept;
    // The single-precision set for control c into set; false (set untouched) when the
    // section would refuse it. Interpolated in double precision and held in single
    // precision, as an install with a0 = 1 stores them. Any c in 0..1 gives a stable set
    // (the stability region is convex), but rounding near its edge at high rates and a NaN
    // control are refused, as an install refuses them, and the previous set stays.
    bool coefficientsFor (double c, float (&set)[5]) const noexcept
    {
        float candidate[5];
        for (size_t i = 0; i < 5; ++i)
            candidate[i] = static_cast<float> (quietCoeffs[i] + c * coeffDelta[i]);
        if (!BiquadSection::isUsableSet (candidate))
            return false;
        std::copy (candidate, candidate + 5, set);
        return true;
    }

    BiquadSection filter;
    Coefficients quietCoeffs{};
    Coefficients coeffDelta{};
    double lastControl = -1.0;
    double envelope = 0.0;
    double envA = 0.0;
    double envB = 1.0;
};
} // namespace Tessaro9V
