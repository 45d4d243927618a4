#pragma once

namespace Tessaro9V::instructionSet
{
// The vector builds of the audio paths, narrowest first. A path runs the widest build that
// the processor has, unless limited to a narrower one (tests and benchmarks run every build
// on the same machine). Every build gives the same values.
enum class Level
{
    baseline, // SSE2
    avx2,
    avx512 // AVX-512 F and VL
};

// The widest build the processor runs, whatever the limit.
Level processorLevel() noexcept;

// Whether the paths built for AVX2, and for AVX-512, run.
bool hasAvx2() noexcept;
bool hasAvx512() noexcept;

// Limits the builds that run to the given level and below; the widest level lifts the limit.
void limitTo (Level level) noexcept;
} // namespace Tessaro9V::instructionSet
