#include "dsp/VectorMaths.h"

#include "dsp/InstructionSet.h"

#include <immintrin.h>
#include <sleef.h>

namespace Tessaro9V::vectorMaths
{
// The library's dispatching entry points (no instruction-set suffix). Its header declares
// the four-value one only to code built for AVX, so it is declared here and called only
// from the functions built for AVX2, which run only where the processor has it.
extern "C" __attribute__ ((target ("avx"))) __m256d Sleef_tanhd4_u35 (__m256d) __attribute__ ((const));

namespace
{
// tanh x for |x| <= 1 as x + x^3 N(x^2) / D(x^2), the [9/8] Pade approximant of tanh written
// as x plus a correction (its error is below 1e-22 there, far below rounding; the correction
// is at most a quarter of x, so its roundings weigh less): within 1.1 ULP. Up to 16, x is
// halved up to four times to within 1 and the result t = p / q doubled back as many times
// with tanh 2u = 2t / (1 + t^2), kept as (p, q) -> (2 p q, p^2 + q^2) so that one division
// ends it: within about 3 ULP (checked against a 50-digit tanh). The same operations in every
// build, in this order, without fused multiply-adds, so every build gives the same bits, and
// a value's result does not depend on its neighbours. Beyond 16, and for NaN, the library's.
constexpr double numerator[] = { -11486475.0, -810810.0, -12870.0, -44.0 };
constexpr double denominator[] = { 34459425.0, 16216200.0, 945945.0, 13860.0, 45.0 };
constexpr int maxHalvings = 4;
constexpr double farLimit = 16.0;

__attribute__ ((target ("avx2"))) __m256d tanhNearZero (__m256d x) noexcept
{
    const __m256d z = _mm256_mul_pd (x, x);
    __m256d n = _mm256_set1_pd (numerator[3]);
    for (int i = 2; i >= 0; --i)
        n = _mm256_add_pd (_mm256_mul_pd (n, z), _mm256_set1_pd (numerator[i]));
    __m256d d = _mm256_set1_pd (denominator[4]);
    for (int i = 3; i >= 0; --i)
        d = _mm256_add_pd (_mm256_mul_pd (d, z), _mm256_set1_pd (denominator[i]));
    return _mm256_add_pd (x, _mm256_mul_pd (_mm256_mul_pd (x, z), _mm256_div_pd (n, d)));
}

__m128d tanhNearZero (__m128d x) noexcept
{
    const __m128d z = _mm_mul_pd (x, x);
    __m128d n = _mm_set1_pd (numerator[3]);
    for (int i = 2; i >= 0; --i)
        n = _mm_add_pd (_mm_mul_pd (n, z), _mm_set1_pd (numerator[i]));
    __m128d d = _mm_set1_pd (denominator[4]);
    for (int i = 3; i >= 0; --i)
        d = _mm_add_pd (_mm_mul_pd (d, z), _mm_set1_pd (denominator[i]));
    return _mm_add_pd (x, _mm_mul_pd (_mm_mul_pd (x, z), _mm_div_pd (n, d)));
}

__attribute__ ((target ("avx2"))) __m256d tanhFour (__m256d x) noexcept
{
    const __m256d magnitude = _mm256_and_pd (x, _mm256_castsi256_pd (_mm256_set1_epi64x (0x7fffffffffffffff)));
    const __m256d above1 = _mm256_cmp_pd (magnitude, _mm256_set1_pd (1.0), _CMP_GT_OQ);
    if (_mm256_movemask_pd (above1) == 0)
        return tanhNearZero (x);

    // above[j]: the lanes above 2^j, halved once more (the masks nest).
    __m256d above[maxHalvings];
    __m256d u = x;
    for (int j = 0; j < maxHalvings; ++j)
    {
        above[j] = _mm256_cmp_pd (magnitude, _mm256_set1_pd (double (1 << j)), _CMP_GT_OQ);
        u = _mm256_blendv_pd (u, _mm256_mul_pd (u, _mm256_set1_pd (0.5)), above[j]);
    }
    // t = p / q, doubled back as (p, q) -> (2 p q, p^2 + q^2) with one division at the end;
    // a lane that was not halved divides its own value by 1.
    __m256d p = tanhNearZero (u), q = _mm256_set1_pd (1.0);
    for (int j = maxHalvings; --j >= 0;)
    {
        const __m256d p2 = _mm256_mul_pd (_mm256_add_pd (p, p), q);
        const __m256d q2 = _mm256_add_pd (_mm256_mul_pd (p, p), _mm256_mul_pd (q, q));
        p = _mm256_blendv_pd (p, p2, above[j]);
        q = _mm256_blendv_pd (q, q2, above[j]);
    }
    __m256d t = _mm256_div_pd (p, q);
    const __m256d near = _mm256_cmp_pd (magnitude, _mm256_set1_pd (farLimit), _CMP_LE_OQ);
    if (_mm256_movemask_pd (near) != 0xf)
        t = _mm256_blendv_pd (Sleef_tanhd4_u35 (x), t, near);
    return t;
}

__m128d select (__m128d mask, __m128d a, __m128d b) noexcept
{
    return _mm_or_pd (_mm_and_pd (mask, a), _mm_andnot_pd (mask, b));
}

__m128d tanhTwo (__m128d x) noexcept
{
    const __m128d magnitude = _mm_and_pd (x, _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffff)));
    const __m128d above1 = _mm_cmpgt_pd (magnitude, _mm_set1_pd (1.0));
    if (_mm_movemask_pd (above1) == 0)
        return tanhNearZero (x);

    __m128d above[maxHalvings];
    __m128d u = x;
    for (int j = 0; j < maxHalvings; ++j)
    {
        above[j] = _mm_cmpgt_pd (magnitude, _mm_set1_pd (double (1 << j)));
        u = select (above[j], _mm_mul_pd (u, _mm_set1_pd (0.5)), u);
    }
    __m128d p = tanhNearZero (u), q = _mm_set1_pd (1.0);
    for (int j = maxHalvings; --j >= 0;)
    {
        const __m128d p2 = _mm_mul_pd (_mm_add_pd (p, p), q);
        const __m128d q2 = _mm_add_pd (_mm_mul_pd (p, p), _mm_mul_pd (q, q));
        p = select (above[j], p2, p);
        q = select (above[j], q2, q);
    }
    __m128d t = _mm_div_pd (p, q);
    const __m128d near = _mm_cmple_pd (magnitude, _mm_set1_pd (farLimit));
    if (_mm_movemask_pd (near) != 0x3)
        t = select (near, t, Sleef_tanhd2_u35 (x));
    return t;
}

__attribute__ ((target ("avx2"))) void tanhFourAtATime (double* values, int count) noexcept
{
    for (int i = 0; i < count; i += 4)
        _mm256_storeu_pd (values + i, tanhFour (_mm256_loadu_pd (values + i)));
}
} // namespace

void tanhTwoAtATime (double* values, int count) noexcept
{
    for (int i = 0; i < count; i += 2)
        _mm_storeu_pd (values + i, tanhTwo (_mm_loadu_pd (values + i)));
}

void tanh (double* values, int count) noexcept
{
    // Four at a time on the wide build, two otherwise.
    if (instructionSet::hasAvx2())
        tanhFourAtATime (values, count);
    else
        tanhTwoAtATime (values, count);
}
} // namespace Tessaro9V::vectorMaths
