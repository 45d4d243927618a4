#pragma once

#include "dsp/LaneMath.h"

namespace Tessaro9V::vectorMaths
{
// The hyperbolic tangent of count values in place (count a multiple of four), from the
// vector maths library: each result within 3.5 ULP of the exact value (the library's
// stated bound for these variants; the saturation's output moves by less than 1e-19 from
// that of its 1-ULP variants, which cost more). Where the processor has AVX, four values per call of
// the library's four-value entry point (the library picks AVX2 where present); elsewhere
// two per call of its two-value one (SSE2 at least). A value's result does not depend on
// its position or its neighbours, so any grouping of the same values gives the same bits.
//
// Only the stages after the transformer's level-dependent high-pass may use it: that
// high-pass rounds coefficients that follow the signal's level into a low-corner section,
// so a one-ULP change of any sample before it moves later output by far more than 1e-6.
// The soft clip before it therefore keeps the C library's functions.
void tanh (double* values, int count) noexcept;

// tanh() through the two-value entry point whatever the processor: the path of a
// processor without AVX.
void tanhTwoAtATime (double* values, int count) noexcept;
} // namespace Tessaro9V::vectorMaths
