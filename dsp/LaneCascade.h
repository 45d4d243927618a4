#pragma once

#include "dsp/BiquadSection.h"

#include <array>
#include <immintrin.h>
#include <utility>

namespace Tessaro9V
{
// Biquad sections in series for one channel or the two channels of a stereo pair,
// pipelined across the lanes of wide vectors: a chunk of up to S sections per channel fills
// one vector, section k of the chunk in lanes C k .. C k + C - 1 (C channels), and section
// k works on the sample that section k - 1 finished one step earlier. So one vector step
// advances S sections, where a plain step advances one. Every chunk but the last is full,
// so each hands its output on from its top lanes.
//
// Each lane does exactly biquadStep's arithmetic on exactly the values the section would
// see in a run of its own, so every output sample and every stored state equals the
// sections' own process() in turn, bit for bit. While the pipeline fills and drains, a lane
// that has no sample of the block keeps its states.
//
// The lane moves of each channel count and vector width: enter() and feed() make a chunk's
// input, its own previous output moved up one section with the new samples (from the stage
// before, or from the top lanes of the chunk before) in the bottom lanes; pairAt<p>() takes
// out section p's samples into the bottom lanes.
template <int C, int W>
struct CascadeLanes;

template <>
struct CascadeLanes<2, 4>
{
    using Float = float __attribute__ ((vector_size (16)));
    using Int = int __attribute__ ((vector_size (16)));

    static Float enter (Float y, Float pair) noexcept { return _mm_movelh_ps (pair, y); }
    static Float feed (Float y, Float before) noexcept { return _mm_shuffle_ps (before, y, _MM_SHUFFLE (1, 0, 3, 2)); }
    template <int p>
    static Float pairAt (Float y) noexcept
    {
        static_assert (p >= 0 && p < 2);
        return p == 0 ? y : _mm_movehl_ps (y, y);
    }
};

// The 8-lane moves are only ever inlined into functions built for AVX2.
template <>
struct CascadeLanes<2, 8>
{
    using Float = float __attribute__ ((vector_size (32)));
    using Int = int __attribute__ ((vector_size (32)));
    using Pair = float __attribute__ ((vector_size (16)));

    // Constant shuffles, which the compiler turns into a 128-bit lane swap and a byte shift
    // within lanes.
    static Float enter (Float y, Pair pair) noexcept
    {
        const Float wide = __builtin_shufflevector (pair, pair, 0, 1, 0, 1, 0, 1, 0, 1);
        return __builtin_shufflevector (y, wide, 14, 15, 0, 1, 2, 3, 4, 5);
    }
    static Float feed (Float y, Float before) noexcept
    {
        return __builtin_shufflevector (y, before, 14, 15, 0, 1, 2, 3, 4, 5);
    }
    template <int p>
    static Pair pairAt (Float y) noexcept
    {
        static_assert (p >= 0 && p < 4);
        return __builtin_shufflevector (y, y, 2 * p, 2 * p + 1, 2 * p, 2 * p + 1);
    }
};

// One channel: section k in lane k.
template <>
struct CascadeLanes<1, 4>
{
    using Float = float __attribute__ ((vector_size (16)));
    using Int = int __attribute__ ((vector_size (16)));
    using Pair = Float;

    static Float enter (Float y, Pair in) noexcept { return __builtin_shufflevector (y, in, 4, 0, 1, 2); }
    static Float feed (Float y, Float before) noexcept { return __builtin_shufflevector (y, before, 7, 0, 1, 2); }
    template <int p>
    static Pair pairAt (Float y) noexcept
    {
        static_assert (p >= 0 && p < 4);
        return __builtin_shufflevector (y, y, p, p, p, p);
    }
};

template <>
struct CascadeLanes<1, 8>
{
    using Float = float __attribute__ ((vector_size (32)));
    using Int = int __attribute__ ((vector_size (32)));
    using Pair = float __attribute__ ((vector_size (16)));

    static Float enter (Float y, Pair in) noexcept
    {
        const Float wide = __builtin_shufflevector (in, in, 0, 0, 0, 0, 0, 0, 0, 0);
        return __builtin_shufflevector (y, wide, 8, 0, 1, 2, 3, 4, 5, 6);
    }
    static Float feed (Float y, Float before) noexcept
    {
        return __builtin_shufflevector (y, before, 15, 0, 1, 2, 3, 4, 5, 6);
    }
    template <int p>
    static Pair pairAt (Float y) noexcept
    {
        static_assert (p >= 0 && p < 8);
        return __builtin_shufflevector (y, y, p, p, p, p);
    }
};

// C channels (1 or 2) of N sections in series, S sections per vector.
template <int C, int S, int N>
class LaneCascade
{
    using L = CascadeLanes<C, C * S>;
    using Float = typename L::Float;
    using Int = typename L::Int;
    using Pair = float __attribute__ ((vector_size (16)));

    // Full chunks of S sections, the remainder in the last one.
    static constexpr int numChunks = (N + S - 1) / S;
    static constexpr int chunkSize (int j) noexcept { return j < numChunks - 1 ? S : N - S * (numChunks - 1); }
    // A sample enters chunk j this many steps after it entered the cascade.
    static constexpr int chunkDelay (int j) noexcept { return (S - 1) * j; }

public:
    // The output of a sample leaves the cascade this many steps after its input entered.
    static constexpr int latency = N - numChunks;

    // Loads every channel's N sections; the caller holds every section's lock and keeps
    // them for as long as the cascade lives. All sections must be active.
    explicit LaneCascade (const std::array<BiquadSection* const*, C>& channels) noexcept : sections (channels)
    {
        for (int j = 0; j < numChunks; ++j)
        {
            Lanes& ch = chunks[j];
            ch = Lanes{};
            for (int k = 0; k < chunkSize (j); ++k)
                for (int c = 0; c < C; ++c)
                {
                    const BiquadSection& s = *sections[static_cast<size_t> (c)][S * j + k];
                    load (ch, C * k + c, s.coefficientSet(), s.state1(), s.state2());
                }
        }
    }

    // Stores every section's states with the end-of-block snap.
    ~LaneCascade()
    {
        for (int j = 0; j < numChunks; ++j)
            for (int k = 0; k < chunkSize (j); ++k)
                for (int c = 0; c < C; ++c)
                    BiquadSection::storeState (*sections[static_cast<size_t> (c)][S * j + k], chunks[j].s1[C * k + c],
                                               chunks[j].s2[C * k + c]);
    }

    // The block in place: pre (i) gives the cascade's input pair for sample i (in lanes 0
    // and 1), and post (i, y) takes its output pair, both in order of samples. The output
    // of sample i is taken after the input of sample i + latency has been asked for.
    template <typename Pre, typename Post>
    [[gnu::always_inline]] inline void run (int numSamples, Pre&& pre, Post&& post) noexcept
    {
        Running r;
        for (int j = 0; j < numChunks; ++j)
            r.chunk[j] = { chunks[j].c, chunks[j].s1, chunks[j].s2, Float{} };

        const int end = numSamples + latency;
        steps<true> (r, 0, latency < end ? latency : end, numSamples, pre, post);
        steps<false> (r, latency, numSamples, numSamples, pre, post);
        steps<true> (r, numSamples > latency ? numSamples : latency, end, numSamples, pre, post);

        for (int j = 0; j < numChunks; ++j)
        {
            chunks[j].s1 = r.chunk[j].s1;
            chunks[j].s2 = r.chunk[j].s2;
        }
    }

private:
    // A chunk's coefficients and states as loaded and stored, lane by lane.
    struct Lanes
    {
        BiquadCoefficients<Float> c;
        Float s1, s2;
    };

    // The same while the block runs, with the chunk's latest output.
    struct Chunk
    {
        BiquadCoefficients<Float> c;
        Float s1, s2, y;
    };

    struct Running
    {
        Chunk chunk[numChunks > 0 ? numChunks : 1];
    };

    static void load (Lanes& ch, int lane, const BiquadCoefficients<float>& c, float s1, float s2) noexcept
    {
        ch.c.b0[lane] = c.b0;
        ch.c.b1[lane] = c.b1;
        ch.c.b2[lane] = c.b2;
        ch.c.a1[lane] = c.a1;
        ch.c.a2[lane] = c.a2;
        ch.s1[lane] = s1;
        ch.s2[lane] = s2;
    }

    static Float select (Int mask, Float a, Float b) noexcept
    {
        return reinterpret_cast<Float> ((mask & reinterpret_cast<Int> (a)) | (~mask & reinterpret_cast<Int> (b)));
    }

    // Steps from..to of the pipeline: step t asks for sample t (while t < numSamples) and
    // hands on sample t - latency (once t >= latency). Partial steps, while the pipeline
    // fills or drains, keep the states of lanes whose sample lies outside the block.
    template <bool partial, typename Pre, typename Post>
    [[gnu::always_inline]] inline void steps (Running& r, int from, int to, int numSamples, Pre& pre,
                                              Post& post) noexcept
    {
        Int sectionOfLane{};
        for (int k = 0; k < C * S; ++k)
            sectionOfLane[k] = k / C;

        for (int t = from; t < to; ++t)
        {
            const Pair in = (!partial || t < numSamples) ? Pair (pre (t)) : Pair{};
            stepChunks<partial> (r, t, numSamples, sectionOfLane, in, std::make_integer_sequence<int, numChunks>{});
            if (!partial || t >= latency)
            {
                if constexpr (numChunks == 0)
                    post (t, in);
                else
                    post (t - latency, L::template pairAt<chunkSize (numChunks - 1) - 1> (r.chunk[numChunks - 1].y));
            }
        }
    }

    template <bool partial, int... j>
    [[gnu::always_inline]] inline void stepChunks (Running& r, int t, int numSamples, const Int& sectionOfLane, Pair in,
                                                   std::integer_sequence<int, j...>) noexcept
    {
        (stepChunk<partial, j> (r, t, numSamples, sectionOfLane, in), ...);
        (void)t, (void)numSamples, (void)sectionOfLane, (void)in; // no chunks: nothing to step
    }

    template <bool partial, int j>
    [[gnu::always_inline]] inline void stepChunk (Running& r, int t, int numSamples, const Int& sectionOfLane,
                                                  Pair in) noexcept
    {
        Chunk& ch = r.chunk[j];
        Float x;
        if constexpr (j == 0)
            x = L::enter (ch.y, in);
        else
            x = L::feed (ch.y, r.chunk[j - 1].y);
        if constexpr (partial)
        {
            const Int sample = Int{} + (t - chunkDelay (j)) - sectionOfLane;
            const Int inBlock = (sample >= 0) & (sample < numSamples);
            Float s1 = ch.s1, s2 = ch.s2;
            ch.y = biquadStep (x, ch.c, s1, s2);
            ch.s1 = select (inBlock, s1, ch.s1);
            ch.s2 = select (inBlock, s2, ch.s2);
        }
        else
        {
            ch.y = biquadStep (x, ch.c, ch.s1, ch.s2);
        }
    }

    std::array<BiquadSection* const*, C> sections;
    Lanes chunks[numChunks > 0 ? numChunks : 1];
};

// Both channels of a stereo pair.
template <int S, int N>
class PairCascade : public LaneCascade<2, S, N>
{
public:
    PairCascade (BiquadSection* const* left, BiquadSection* const* right) noexcept
        : LaneCascade<2, S, N> ({ left, right })
    {
    }
};
} // namespace Tessaro9V
