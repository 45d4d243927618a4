#pragma once

#include <cstdint>

namespace Tessaro9V
{
// Uniform integers over 0 .. 2^31 - 1 (the range of the C library's rand()), from a
// per-instance generator so that renders are reproducible and instances never share
// state across threads. A 64-bit linear congruential step; the top 31 bits are used.
class NoiseSource
{
public:
    static constexpr uint32_t maxValue = 0x7fffffffu;

    explicit NoiseSource (uint64_t seed = 0x9e3779b97f4a7c15ull) noexcept : state (seed) {}

    uint32_t next() noexcept
    {
        state = state * multiplier + increment;
        return static_cast<uint32_t> (state >> 33);
    }

    // What count calls of next() return, in order, leaving the same state. Four steps apart
    // the generator is again a linear congruential step (multiplier^4, increment times
    // 1 + m + m^2 + m^3, modulo 2^64), so four interleaved runs make the same sequence
    // without each value waiting for the one before.
    void fill (uint32_t* out, int count) noexcept
    {
        constexpr uint64_t m2 = multiplier * multiplier, m4 = m2 * m2;
        constexpr uint64_t c4 = increment * (1 + multiplier + m2 + m2 * multiplier);
        int i = 0;
        if (count >= 4)
        {
            uint64_t s[4];
            for (auto& v : s)
                v = state = state * multiplier + increment;
            for (;; i += 4)
            {
                for (int k = 0; k < 4; ++k)
                    out[i + k] = static_cast<uint32_t> (s[k] >> 33);
                if (i + 8 > count)
                    break;
                for (auto& v : s)
                    v = v * m4 + c4;
            }
            state = s[3];
            i += 4;
        }
        for (; i < count; ++i)
            out[i] = next();
    }

private:
    static constexpr uint64_t multiplier = 6364136223846793005ull, increment = 1442695040888963407ull;
    uint64_t state;
};
} // namespace Tessaro9V
