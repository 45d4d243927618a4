#pragma once

#include "dsp/BiquadSection.h"

namespace Tessaro9V
{
// Biquad sections in series for the two channels of a stereo pair, pipelined across the
// lanes of wide vectors: a chunk of up to S sections per channel fills one vector, section
// k of the left channel in lane 2k and of the right channel in lane 2k + 1, and section k
// works on the sample that section k - 1 finished one step earlier. So one vector step
// advances S sections of both channels, where a step of the plain pair advances one.
//
// Each lane does exactly biquadStep's arithmetic on exactly the values the section would
// see in a run of its own, so every output sample and every stored state equals the
// sections' own process() in turn, bit for bit. While the pipeline fills and drains, a lane
// that has no sample of the block keeps its states.
template <int S>
struct CascadeLanes;

// The 8-lane helpers are only ever inlined into functions built for AVX2, so the calling
// convention of 32-byte vectors without AVX never comes into play.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

template <>
struct CascadeLanes<2>
{
    using Float = float __attribute__ ((vector_size (16)));
    using Int = int __attribute__ ((vector_size (16)));
    static Float shiftIn (Float y, Float in) noexcept { return __builtin_shuffle (y, in, Int{ 4, 5, 0, 1 }); }
};

template <>
struct CascadeLanes<4>
{
    using Float = float __attribute__ ((vector_size (32)));
    using Int = int __attribute__ ((vector_size (32)));
    static Float shiftIn (Float y, Float in) noexcept
    {
        return __builtin_shuffle (y, in, Int{ 8, 9, 0, 1, 2, 3, 4, 5 });
    }
};

template <int S, int N>
class PairCascade
{
    using L = CascadeLanes<S>;
    using Float = typename L::Float;
    using Int = typename L::Int;

    // Chunks of S sections; the first takes the remainder, so the last one is full.
    static constexpr int numChunks = (N + S - 1) / S;
    static constexpr int firstChunkSize = N - S * (numChunks - 1);
    static constexpr int chunkSize (int j) noexcept { return j == 0 ? firstChunkSize : S; }
    static constexpr int chunkStart (int j) noexcept { return j == 0 ? 0 : firstChunkSize + S * (j - 1); }
    // A sample enters chunk j this many steps after it entered the cascade.
    static constexpr int chunkDelay (int j) noexcept { return j == 0 ? 0 : firstChunkSize - 1 + (S - 1) * (j - 1); }

public:
    // The output of a sample leaves the cascade this many steps after its input entered.
    static constexpr int latency = N - numChunks;

    // Loads both channels' N sections; the caller holds every section's lock and keeps
    // them for as long as the cascade lives. All sections must be active.
    PairCascade (BiquadSection* const* left, BiquadSection* const* right) noexcept : ls (left), rs (right)
    {
        for (int j = 0; j < numChunks; ++j)
        {
            Chunk& ch = chunks[j];
            ch = Chunk{};
            for (int k = 0; k < chunkSize (j); ++k)
            {
                const BiquadSection& l = *ls[chunkStart (j) + k];
                const BiquadSection& r = *rs[chunkStart (j) + k];
                load (ch, 2 * k, l.coefficientSet(), l.state1(), l.state2());
                load (ch, 2 * k + 1, r.coefficientSet(), r.state1(), r.state2());
            }
        }
    }

    // Stores every section's states with the end-of-block snap.
    ~PairCascade()
    {
        for (int j = 0; j < numChunks; ++j)
            for (int k = 0; k < chunkSize (j); ++k)
            {
                const Chunk& ch = chunks[j];
                BiquadSection::storeState (*ls[chunkStart (j) + k], ch.s1[2 * k], ch.s2[2 * k]);
                BiquadSection::storeState (*rs[chunkStart (j) + k], ch.s1[2 * k + 1], ch.s2[2 * k + 1]);
            }
    }

    // The block in place: pre (l, r) gives the cascade's input pair for a sample, and
    // post (l, r) stores the cascade's output of a sample, both in order of samples. The
    // output of sample i is stored after the input of sample i + latency has been read.
    template <typename Pre, typename Post>
    [[gnu::always_inline]] inline void run (int numSamples, Pre&& pre, Post&& post) noexcept
    {
        const int end = numSamples + latency;
        const int filled = latency < end ? latency : end;
        steps<true> (0, filled, numSamples, pre, post);
        steps<false> (latency, numSamples, numSamples, pre, post);
        steps<true> (numSamples > latency ? numSamples : latency, end, numSamples, pre, post);
    }

private:
    struct Chunk
    {
        BiquadCoefficients<Float> c;
        Float s1, s2, y;
    };

    static void load (Chunk& ch, int lane, const BiquadCoefficients<float>& c, float s1, float s2) noexcept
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

    // Steps from..to of the pipeline: step t reads sample t (while t < numSamples) and
    // stores sample t - latency (once t >= latency). Partial steps, while the pipeline fills
    // or drains, keep the states of lanes whose sample lies outside the block.
    template <bool partial, typename Pre, typename Post>
    [[gnu::always_inline]] inline void steps (int from, int to, int numSamples, Pre& pre, Post& post) noexcept
    {
        Int sectionOfLane{};
        for (int k = 0; k < 2 * S; ++k)
            sectionOfLane[k] = k / 2;

        for (int t = from; t < to; ++t)
        {
            Float in{};
            if (!partial || t < numSamples)
            {
                const auto x = pre (t);
                in[0] = x[0];
                in[1] = x[1];
            }
            for (int j = 0; j < numChunks; ++j)
            {
                Chunk& ch = chunks[j];
                const Float x = L::shiftIn (ch.y, in);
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
                const int out = 2 * (chunkSize (j) - 1);
                in = Float{};
                in[0] = ch.y[out];
                in[1] = ch.y[out + 1];
            }
            if (!partial || t >= latency)
                post (t - latency, in[0], in[1]);
        }
    }

    BiquadSection* const* ls;
    BiquadSection* const* rs;
    Chunk chunks[numChunks > 0 ? numChunks : 1];
};
#pragma GCC diagnostic pop
} // namespace Tessaro9V
