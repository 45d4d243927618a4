#pragma once

#include "dsp/LaneMath.h"

namespace Tessaro9V::vectorMaths
{
// The hyperbolic tangent of count values in place (count a multiple of four). Up to 16 in
// magnitude from a rational approximation (exact to far below rounding) with halvings and
// doublings beyond 1: within 1.1 ULP of the exact value up to 1 and about 3 ULP beyond (the
// vector maths library's variant it replaces is within 3.5 ULP); larger values and NaN from
// that library. Where the processor has AVX2, four values at a time; elsewhere two (SSE2 at
// least), with the same operations. A value's result does not depend on its position or its
// neighbours, so any grouping of the same values gives the same bits.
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
