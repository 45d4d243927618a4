#pragma once

#include "dsp/LaneMath.h"

namespace Tessaro9V
{
// The soft-saturation curve P: x(x^2 + 27) / (9x^2 + 27) on [-3, 3], +-1 beyond.
// Odd, continuous at +-3, close to tanh for small x. NaN passes through.
template <typename T>
inline T softSaturation (T x) noexcept
{
    if (x < T (-3))
        return T (-1);
    if (x > T (3))
        return T (1);
    const T x2 = x * x;
    return x * (x2 + T (27)) / (T (9) * x2 + T (27));
}

// The same curve in two double lanes, the limits chosen per lane: each lane is
// softSaturation() of its value, bit for bit.
inline lanes::Double2 softSaturation (lanes::Double2 x) noexcept
{
    using lanes::splat;
    if (lanes::all (x > splat (3.0))) // no division where both lanes are at the limit
        return splat (1.0);
    const lanes::Double2 x2 = x * x;
    lanes::Double2 p = x * (x2 + splat (27.0)) / (splat (9.0) * x2 + splat (27.0));
    p = lanes::select (x < splat (-3.0), splat (-1.0), p);
    return lanes::select (x > splat (3.0), splat (1.0), p);
}
} // namespace Tessaro9V
