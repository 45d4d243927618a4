#include "dsp/VectorMaths.h"

#include <sleef.h>

namespace Tessaro9V::vectorMaths
{
// The library's dispatching entry point (no instruction-set suffix).
lanes::Double2 tanh (lanes::Double2 x) noexcept { return Sleef_tanhd2_u10 (x); }
} // namespace Tessaro9V::vectorMaths
