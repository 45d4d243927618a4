#pragma once

#include "dsp/LaneMath.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace Tessaro9V
{
// The six raw values of a second-order design, before normalisation by a0.
struct BiquadDesign
{
    double b0, b1, b2, a0, a1, a2;
};

// A second-order section on the framework's IIRFilter: installing and deactivating take
// the section's own lock, which its block operation holds for the whole block, so a block
// never runs with a half-written coefficient set. The block operation snaps states within
// +-1e-8 (and NaN) to zero at the end of each block.
class BiquadSection : public juce::IIRFilter
{
public:
    // Normalises by a0 in double precision, stores single precision and activates. A
    // design that is not finite or not stable is refused and the previous set stays.
    bool install (const BiquadDesign& d) noexcept
    {
        if (!isUsable (d))
            return false;
        setCoefficients (juce::IIRCoefficients (d.b0, d.b1, d.b2, d.a0, d.a1, d.a2));
        return true;
    }

    void deactivate() noexcept { makeInactive(); }

    // The whole block, in place; does nothing while inactive.
    void process (float* data, int numSamples) noexcept
    {
        processCombined (data, numSamples, [] (float, float y) { return y; });
    }

    // The whole block under the section's lock, like process(), but stores combine (x, y)
    // for each input x and section output y (y = x while inactive). The same arithmetic
    // and end-of-block snap as process(), so one coefficient set serves the whole block.
    template <typename Combine>
    void processCombined (float* data, int numSamples, Combine&& combine) noexcept
    {
        const juce::SpinLock::ScopedLockType lock (processLock);
        if (!active)
        {
            for (int i = 0; i < numSamples; ++i)
                data[i] = combine (data[i], data[i]);
            return;
        }

        const auto c = coefficientSet();
        float s1 = v1, s2 = v2;
        for (int i = 0; i < numSamples; ++i)
        {
            const float in = data[i];
            data[i] = combine (in, biquadStep (in, c, s1, s2));
        }
        v1 = snapToZero (s1);
        v2 = snapToZero (s2);
    }

    // Sections in series, in one pass: each sample runs through every section before the
    // next sample is read. The result is that of each section's process() in turn (the same
    // arithmetic per section, the same end-of-block snap, inactive sections pass the signal),
    // but the sections' recursions overlap in the processor instead of running one after
    // the other. Every section's lock is held for the whole block, taken in the given order.
    static constexpr int maxInSeries = 6;
    static void processInSeries (BiquadSection* const* sections, int count, float* data, int numSamples) noexcept
    {
        jassert (count >= 0 && count <= maxInSeries);
        BiquadSection* running[maxInSeries];
        int numRunning = 0;
        for (int k = 0; k < count; ++k)
        {
            sections[k]->processLock.enter();
            if (sections[k]->active)
                running[numRunning++] = sections[k];
        }

        switch (numRunning)
        {
            case 1:
                runInSeries<1> (running, data, numSamples);
                break;
            case 2:
                runInSeries<2> (running, data, numSamples);
                break;
            case 3:
                runInSeries<3> (running, data, numSamples);
                break;
            case 4:
                runInSeries<4> (running, data, numSamples);
                break;
            case 5:
                runInSeries<5> (running, data, numSamples);
                break;
            case 6:
                runInSeries<6> (running, data, numSamples);
                break;
            default:
                break;
        }

        for (int k = count; --k >= 0;)
            sections[k]->processLock.exit();
    }

    // process() taken apart, for loops that run several stages per sample: the constructor
    // takes the section's lock and loads its coefficients and state, step() is the work
    // process() does on one sample (the input itself while the section is inactive), and
    // the destructor stores the state with process()'s end-of-block snap and unlocks.
    class BlockRun
    {
    public:
        explicit BlockRun (BiquadSection& s) noexcept : section (s)
        {
            section.processLock.enter();
            active = section.active;
            c = section.coefficientSet();
            s1 = section.v1;
            s2 = section.v2;
        }

        ~BlockRun()
        {
            if (active)
            {
                section.v1 = snapToZero (s1);
                section.v2 = snapToZero (s2);
            }
            section.processLock.exit();
        }

        float step (float in) noexcept { return active ? biquadStep (in, c, s1, s2) : in; }

    private:
        BiquadSection& section;
        bool active;
        BiquadCoefficients<float> c;
        float s1, s2;

        JUCE_DECLARE_NON_COPYABLE (BlockRun)
    };

    // A block of samples through a section whose coefficients change from sample to sample,
    // under its lock taken once: install() replaces the set (b0, b1, b2, a1, a2, already
    // normalised, in single precision) as an install would and step() filters one sample
    // with the output snapped to zero within +-1e-8, as the framework's per-sample operation
    // does (the states are not snapped at the end). The destructor leaves the last set
    // installed, stores the state and unlocks.
    class VaryingRun
    {
    public:
        explicit VaryingRun (BiquadSection& s) noexcept : section (s)
        {
            section.processLock.enter();
            std::copy (section.coefficients.coefficients, section.coefficients.coefficients + 5, c);
            s1 = section.v1;
            s2 = section.v2;
        }

        ~VaryingRun()
        {
            section.v1 = s1;
            section.v2 = s2;
            if (installed)
            {
                std::copy (c, c + 5, section.coefficients.coefficients);
                section.active = true;
            }
            section.processLock.exit();
        }

        void install (const float (&set)[5]) noexcept
        {
            std::copy (set, set + 5, c);
            installed = true;
        }

        float step (float in) noexcept
        {
            const BiquadCoefficients<float> set{ c[0], c[1], c[2], c[3], c[4] };
            return biquadStepSnapped (in, set, s1, s2);
        }

    private:
        BiquadSection& section;
        float c[5];
        float s1, s2;
        bool installed = false;

        JUCE_DECLARE_NON_COPYABLE (VaryingRun)
    };

    // VaryingRun for the same section of the two channels of a stereo pair, in lanes 0 and
    // 1; the caller holds both sections' locks (GroupLock) for as long as the run lives.
    // install() replaces the set of the lanes the mask selects, step() is each section's
    // step in its lane, and the destructor does VaryingRun's for each section.
    class VaryingPairRun
    {
    public:
        VaryingPairRun (BiquadSection& l, BiquadSection& r) noexcept : left (l), right (r)
        {
            for (int i = 0; i < 5; ++i)
                c[i] = lanes::pair (left.coefficients.coefficients[i], right.coefficients.coefficients[i]);
            s1 = lanes::pair (left.v1, right.v1);
            s2 = lanes::pair (left.v2, right.v2);
        }

        ~VaryingPairRun()
        {
            store (left, 0);
            store (right, 1);
        }

        void install (lanes::Mask4 where, const lanes::Float4 (&set)[5]) noexcept
        {
            for (int i = 0; i < 5; ++i)
                c[i] = lanes::select (where, set[i], c[i]);
            installed |= where;
        }

        lanes::Float4 step (lanes::Float4 x) noexcept
        {
            const BiquadCoefficients<lanes::Float4> set{ c[0], c[1], c[2], c[3], c[4] };
            return biquadStepSnapped (x, set, s1, s2);
        }

    private:
        void store (BiquadSection& section, int lane) const noexcept
        {
            section.v1 = s1[lane];
            section.v2 = s2[lane];
            if (installed[lane] != 0)
            {
                for (int i = 0; i < 5; ++i)
                    section.coefficients.coefficients[i] = c[i][lane];
                section.active = true;
            }
        }

        BiquadSection& left;
        BiquadSection& right;
        lanes::Float4 c[5];
        lanes::Float4 s1, s2;
        lanes::Mask4 installed{};

        JUCE_DECLARE_NON_COPYABLE (VaryingPairRun)
    };

    // True when a normalised set (b0, b1, b2, a1, a2) holds finite values with both poles
    // strictly inside the unit circle: the test install() applies after normalising.
    static bool isUsableSet (const float (&c)[5]) noexcept
    {
        for (float v : c)
            if (!std::isfinite (v))
                return false;
        const double a1 = c[3];
        const double a2 = c[4];
        return std::abs (a2) < 1.0 && std::abs (a1) < 1.0 + a2;
    }

    // Clears a state that an infinite sample left behind, so the section recovers.
    void sanitiseState() noexcept
    {
        if (!std::isfinite (v1) || !std::isfinite (v2))
            v1 = v2 = 0.0f;
    }

    bool isActive() const noexcept { return active; }
    float state1() const noexcept { return v1; }
    float state2() const noexcept { return v2; }

    static float snapToZero (float v) noexcept { return (v < -1.0e-8f || v > 1.0e-8f) ? v : 0.0f; }
    // The same test on the magnitude (the sign bit cleared), one operation shorter: v stays
    // where |v| > 1e-8, which is false for NaN as both comparisons are.
    static lanes::Float4 snapToZero (lanes::Float4 v) noexcept
    {
        const lanes::Mask4 magnitude =
            reinterpret_cast<lanes::Mask4> (v) & lanes::Mask4{ 0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff };
        const lanes::Mask4 keep = reinterpret_cast<lanes::Float4> (magnitude) > lanes::splat (1.0e-8f);
        return reinterpret_cast<lanes::Float4> (keep & reinterpret_cast<lanes::Mask4> (v));
    }

    // The step with its output snapped to zero within +-1e-8 before the states use it, as
    // the framework's per-sample operation does; for sections whose set changes per sample.
    template <typename T>
    static T biquadStepSnapped (T x, const BiquadCoefficients<T>& c, T& s1, T& s2) noexcept
    {
        const T y = snapToZero (c.b0 * x + s1);
        s1 = c.b1 * x - c.a1 * y + s2;
        s2 = c.b2 * x - c.a2 * y;
        return y;
    }

    BiquadCoefficients<float> coefficientSet() const noexcept
    {
        const float* c = coefficients.coefficients;
        return { c[0], c[1], c[2], c[3], c[4] };
    }

    // Holds the locks of a group of sections for a block, taken in the given order.
    class GroupLock
    {
    public:
        static constexpr int maxSections = 16;

        void add (BiquadSection& section) noexcept
        {
            jassert (count < maxSections);
            section.processLock.enter();
            locked[count++] = &section;
        }

        void release() noexcept
        {
            while (count > 0)
                locked[--count]->processLock.exit();
        }

        GroupLock() = default;
        ~GroupLock() { release(); }

    private:
        BiquadSection* locked[maxSections];
        int count = 0;

        JUCE_DECLARE_NON_COPYABLE (GroupLock)
    };

    // Coefficients and states of a pair of sections in lanes 0 and 1 (the caller holds both
    // locks); storing applies the end-of-block snap to each state.
    struct PairLanes
    {
        BiquadCoefficients<lanes::Float4> c;
        lanes::Float4 s1, s2;
    };

    // The same section of the two channels of a stereo pair, run in lanes 0 and 1; the
    // caller holds both sections' locks (GroupLock) for as long as the run lives.
    // Construction loads both coefficient sets and states, step() is each section's step in
    // its lane, destruction stores the states with the end-of-block snap. Both sections
    // must be active.
    class PairRun
    {
    public:
        PairRun (BiquadSection& l, BiquadSection& r) noexcept : left (l), right (r) { loadPair (left, right, run); }
        ~PairRun() { storePair (left, right, run); }

        lanes::Float4 step (lanes::Float4 x) noexcept { return biquadStep (x, run.c, run.s1, run.s2); }

    private:
        BiquadSection& left;
        BiquadSection& right;
        PairLanes run;

        JUCE_DECLARE_NON_COPYABLE (PairRun)
    };

    static void loadPair (const BiquadSection& l, const BiquadSection& r, PairLanes& p) noexcept
    {
        const auto cl = l.coefficientSet(), cr = r.coefficientSet();
        p.c = { lanes::pair (cl.b0, cr.b0), lanes::pair (cl.b1, cr.b1), lanes::pair (cl.b2, cr.b2),
                lanes::pair (cl.a1, cr.a1), lanes::pair (cl.a2, cr.a2) };
        p.s1 = lanes::pair (l.v1, r.v1);
        p.s2 = lanes::pair (l.v2, r.v2);
    }

    // Stores a state pair with the end-of-block snap; the caller holds the section's lock.
    static void storeState (BiquadSection& s, float s1, float s2) noexcept
    {
        s.v1 = snapToZero (s1);
        s.v2 = snapToZero (s2);
    }

    static void storePair (BiquadSection& l, BiquadSection& r, const PairLanes& p) noexcept
    {
        storeState (l, p.s1[0], p.s2[0]);
        storeState (r, p.s1[1], p.s2[1]);
    }

    // True when the design normalises to finite single-precision values with both poles
    // strictly inside the unit circle.
    static bool isUsable (const BiquadDesign& d) noexcept
    {
        if (!(std::isfinite (d.a0) && d.a0 != 0.0))
            return false;
        const double inv = 1.0 / d.a0;
        const float set[] = { static_cast<float> (d.b0 * inv), static_cast<float> (d.b1 * inv),
                              static_cast<float> (d.b2 * inv), static_cast<float> (d.a1 * inv),
                              static_cast<float> (d.a2 * inv) };
        return isUsableSet (set);
    }

private:
    template <int N>
    static void runInSeries (BiquadSection* const* s, float* data, int numSamples) noexcept
    {
        BiquadCoefficients<float> c[N];
        float s1[N], s2[N];
        for (int k = 0; k < N; ++k)
        {
            c[k] = s[k]->coefficientSet();
            s1[k] = s[k]->v1;
            s2[k] = s[k]->v2;
        }
        for (int i = 0; i < numSamples; ++i)
        {
            float x = data[i];
            for (int k = 0; k < N; ++k)
                x = biquadStep (x, c[k], s1[k], s2[k]);
            data[i] = x;
        }
        for (int k = 0; k < N; ++k)
        {
            s[k]->v1 = snapToZero (s1[k]);
            s[k]->v2 = snapToZero (s2[k]);
        }
    }
};
} // namespace Tessaro9V
