#pragma once

namespace Tessaro9V::instructionSet
{
// Whether the audio paths built for AVX2 run: where the processor has AVX2, unless limited
// to the SSE2 baseline builds (tests and benchmarks run both on the same machine). Both
// builds give the same values.
bool hasAvx2() noexcept;
void limitToBaseline (bool limit) noexcept;
} // namespace Tessaro9V::instructionSet
