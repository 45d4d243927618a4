#pragma once

#include <emmintrin.h>

namespace Tessaro9V
{
// The per-sample steps of the two kinds of filter section, written once for a plain value
// and for a vector of lanes (the channels of a stereo pair side by side). Each lane does
// exactly the scalar arithmetic, operation by operation, so a lane's result equals the
// scalar result bit for bit. The sources are built with -ffp-contract=off: a fused
// multiply-add would round once where these steps round twice.
namespace lanes
{
// Four single-precision lanes (the pair uses lanes 0 and 1) and two double-precision lanes.
using Float4 = float __attribute__ ((vector_size (16)));
using Double2 = double __attribute__ ((vector_size (16)));
using Mask4 = int __attribute__ ((vector_size (16)));
using Mask2 = long long __attribute__ ((vector_size (16)));

inline Float4 splat (float v) noexcept { return Float4{ v, v, v, v }; }
inline Double2 splat (double v) noexcept { return Double2{ v, v }; }

inline Float4 pair (float left, float right) noexcept { return Float4{ left, right, 0.0f, 0.0f }; }
inline Double2 pair (double left, double right) noexcept { return Double2{ left, right }; }

// Lanes 0 and 1 widened to double, and back (rounding to nearest, as a scalar cast does).
inline Double2 widen (Float4 v) noexcept { return _mm_cvtps_pd (v); }
inline Float4 narrow (Double2 v) noexcept { return _mm_cvtpd_ps (v); }

// a where the mask is set, b elsewhere (bit-exact, no arithmetic).
inline Float4 select (Mask4 mask, Float4 a, Float4 b) noexcept
{
    return reinterpret_cast<Float4> ((mask & reinterpret_cast<Mask4> (a)) | (~mask & reinterpret_cast<Mask4> (b)));
}
inline Double2 select (Mask2 mask, Double2 a, Double2 b) noexcept
{
    return reinterpret_cast<Double2> ((mask & reinterpret_cast<Mask2> (a)) | (~mask & reinterpret_cast<Mask2> (b)));
}

// The lanes set in both masks (an explicit and: GCC turns the operator on comparison results
// into lane-by-lane selects).
inline Mask2 both (Mask2 a, Mask2 b) noexcept
{
    return reinterpret_cast<Mask2> (_mm_and_si128 (reinterpret_cast<__m128i> (a), reinterpret_cast<__m128i> (b)));
}

// True when the mask is set in either lane, in both lanes.
inline bool any (Mask2 mask) noexcept { return _mm_movemask_pd (reinterpret_cast<Double2> (mask)) != 0; }

inline bool all (Mask2 mask) noexcept { return _mm_movemask_pd (reinterpret_cast<Double2> (mask)) == 3; }

// The two double lanes' mask as the mask of single lanes 0 and 1.
inline Mask4 narrowMask (Mask2 mask) noexcept
{
    const Mask4 m = reinterpret_cast<Mask4> (mask);
    return __builtin_shufflevector (m, m, 0, 2, 0, 2);
}

// |v| per lane: the sign bit cleared, as std::abs does.
inline Double2 abs (Double2 v) noexcept
{
    return reinterpret_cast<Double2> (reinterpret_cast<Mask2> (v) & ~reinterpret_cast<Mask2> (splat (-0.0)));
}
} // namespace lanes

// Coefficients of a normalised second-order section (a0 = 1).
template <typename T>
struct BiquadCoefficients
{
    T b0, b1, b2, a1, a2;
};

// Transposed direct form II, one sample: y = b0 x + s1; s1 = b1 x - a1 y + s2;
// s2 = b2 x - a2 y. The one biquad step of every run path.
template <typename T>
inline T biquadStep (T x, const BiquadCoefficients<T>& c, T& s1, T& s2) noexcept
{
    const T y = c.b0 * x + s1;
    s1 = c.b1 * x - c.a1 * y + s2;
    s2 = c.b2 * x - c.a2 * y;
    return y;
}

// z = a x + b z in double precision. The one one-pole step of every run path.
template <typename T>
inline T onePoleStep (T x, T a, T b, T& z) noexcept
{
    z = a * x + b * z;
    return z;
}
} // namespace Tessaro9V
