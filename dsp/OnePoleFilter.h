#pragma once

#include "dsp/CoefficientDesigns.h"
#include "dsp/LaneMath.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace Tessaro9V
{
// z = a*x + b*z in double precision, output in single precision. The coefficients may be
// changed from another thread while the audio thread runs; a change never resets z.
// The pair (a, b) is published under a sequence count, so a reader never combines a new a
// with an old b (from a low corner to pass-through that mix has a DC gain of 1/a).
class OnePoleFilter
{
public:
    OnePoleFilter() noexcept { set (0.1, 0.9); }

    // Writers serialise on the odd count (setters are rare).
    void set (double newA, double newB) noexcept
    {
        unsigned expected = sequence.load (std::memory_order_relaxed) & ~1u;
        while (!sequence.compare_exchange_weak (expected, expected + 1, std::memory_order_acquire,
                                                std::memory_order_relaxed))
            expected &= ~1u;
        a.store (newA, std::memory_order_release);
        b.store (newB, std::memory_order_release);
        sequence.store (expected + 2, std::memory_order_release);
    }

    // First-order low-pass with unity gain at DC. A non-finite corner changes nothing.
    void setLowPass (double frequency, double sampleRate) noexcept
    {
        const double newA = 1.0 - std::exp (-2.0 * designs::pi * frequency / sampleRate);
        if (std::isfinite (newA))
            set (newA, 1.0 - newA);
    }

    void setPassThrough() noexcept { set (1.0, 0.0); }
    void setSilent() noexcept { set (0.0, 0.0); }

    double getA() const noexcept { return coefficients().a; }
    double getB() const noexcept { return coefficients().b; }
    double getState() const noexcept { return z; }

    float processSample (float x) noexcept
    {
        const Pair c = coefficients();
        return static_cast<float> (onePoleStep<double> (x, c.a, c.b, z));
    }

    void process (float* data, int numSamples) noexcept
    {
        const Pair c = coefficients();
        double state = z;
        for (int i = 0; i < numSamples; ++i)
            data[i] = static_cast<float> (onePoleStep<double> (data[i], c.a, c.b, state));
        z = state;
    }

    // Adds the output, times gain in single precision, to the input: x + gain * z per
    // sample, the sum and the product in single precision (the same values as filtering a
    // copy, scaling it and adding it back).
    void processAdding (float* data, int numSamples, float gain) noexcept
    {
        const Pair c = coefficients();
        double state = z;
        for (int i = 0; i < numSamples; ++i)
        {
            const float x = data[i];
            data[i] = x + static_cast<float> (onePoleStep<double> (x, c.a, c.b, state)) * gain;
        }
        z = state;
    }

    // The complement x - z per sample, in double precision: with a low-pass setting this
    // is a first-order high-pass, with the silent setting it passes the input unchanged.
    void processComplement (float* data, int numSamples) noexcept
    {
        const Pair c = coefficients();
        double state = z;
        for (int i = 0; i < numSamples; ++i)
        {
            const double x = data[i];
            data[i] = static_cast<float> (x - onePoleStep (x, c.a, c.b, state));
        }
        z = state;
    }

    // Called at the end of a block: a non-finite state (from a bad input sample) would
    // otherwise stay forever.
    void sanitiseState() noexcept
    {
        if (!std::isfinite (z))
            z = 0.0;
    }

    void reset() noexcept { z = 0.0; }

    // The coefficients and states of the same one-pole of the two channels of a stereo
    // pair, in two double lanes: loading reads the coefficients once (as process() reads
    // them), storing writes the states back.
    struct PairLanes
    {
        lanes::Double2 a, b, z;

        lanes::Double2 step (lanes::Double2 x) noexcept { return onePoleStep (x, a, b, z); }
    };

    static PairLanes loadPair (const OnePoleFilter& l, const OnePoleFilter& r) noexcept
    {
        const Pair cl = l.coefficients(), cr = r.coefficients();
        return { lanes::Double2{ cl.a, cr.a }, lanes::Double2{ cl.b, cr.b }, lanes::Double2{ l.z, r.z } };
    }

    static void storePair (OnePoleFilter& l, OnePoleFilter& r, const PairLanes& p) noexcept
    {
        l.z = p.z[0];
        r.z = p.z[1];
    }

    // A pair's run: construction loads, step() is each filter's step in its lane,
    // destruction stores the states.
    class PairRun
    {
    public:
        PairRun (OnePoleFilter& l, OnePoleFilter& r) noexcept : left (l), right (r), run (loadPair (l, r)) {}
        ~PairRun() { storePair (left, right, run); }

        lanes::Double2 step (lanes::Double2 x) noexcept { return run.step (x); }

    private:
        OnePoleFilter& left;
        OnePoleFilter& right;
        PairLanes run;
    };

private:
    struct Pair
    {
        double a, b;
    };

    bool tryRead (Pair& p) const noexcept
    {
        const unsigned before = sequence.load (std::memory_order_acquire);
        p = { a.load (std::memory_order_acquire), b.load (std::memory_order_acquire) };
        return (before & 1u) == 0 && sequence.load (std::memory_order_relaxed) == before;
    }

    // A consistent pair, re-read while a write overlaps. A writer holds the odd count only
    // for two stores, so this waits no longer than a biquad section's own lock would.
    Pair coefficients() const noexcept
    {
        Pair p{};
        for (int attempt = 0; !tryRead (p);)
            if (attempt < 64)
                ++attempt;
            else
                std::this_thread::yield();
        return p;
    }

    std::atomic<unsigned> sequence{ 0 };
    std::atomic<double> a{ 0.1 }, b{ 0.9 };
    double z = 0.0;
};
} // namespace Tessaro9V
