#pragma once

#include "dsp/LaneMath.h"

namespace Tessaro9V::vectorMaths
{
// The hyperbolic tangent of two doubles per call, from the vector maths library: each
// result within 1.0 ULP of the exact value (the library's stated bound for this variant).
// The library picks the widest instruction set the processor has (SSE2 at least, AVX2
// where present) at the first call.
//
// Only the stages after the transformer's level-dependent high-pass may use it: that
// high-pass rounds coefficients that follow the signal's level into a low-corner section,
// so a one-ULP change of any sample before it moves later output by far more than 1e-6.
// The soft clip before it therefore keeps the C library's functions.
lanes::Double2 tanh (lanes::Double2 x) noexcept;
} // namespace Tessaro9V::vectorMaths
