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

// The same curve in lanes (four floats or two doubles), the limits chosen per lane: each
// lane is softSaturation() of its value, bit for bit.
template <typename V>
inline V softSaturationLanes (V x) noexcept
{
    using lanes::splat;
    using T = decltype (x[0] + 0);
    const V x2 = x * x;
    V p = x * (x2 + splat (T (27))) / (splat (T (9)) * x2 + splat (T (27)));
    p = lanes::select (x < splat (T (-3)), splat (T (-1)), p);
    return lanes::select (x > splat (T (3)), splat (T (1)), p);
}

// Two double lanes, with no division where both are at the upper limit.
inline lanes::Double2 softSaturation (lanes::Double2 x) noexcept
{
    if (lanes::all (x > lanes::splat (3.0)))
        return lanes::splat (1.0);
    return softSaturationLanes (x);
}
} // namespace Tessaro9V
