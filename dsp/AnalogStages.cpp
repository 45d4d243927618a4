#include "dsp/AnalogStages.h"

#include "dsp/InstructionSet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <immintrin.h>

namespace Tessaro9V::analog
{
namespace
{
// Eight single-precision lanes, their images in double precision and integer views of both.
using Float8 = float __attribute__ ((vector_size (32)));
using Int8 = int __attribute__ ((vector_size (32)));
using Double8 = double __attribute__ ((vector_size (64)));
using Long8 = long long __attribute__ ((vector_size (64)));
constexpr int width = 8;

// How close to a float rounding midpoint a power computed in double may come before the
// lane is left to the C library, in units of 2^-29 float ULP (the low 29 bits of a double's
// mantissa below a float's): 2^21, that is 1/256 = 0.0039 ULP. The C library's (FMA
// variant) powf (a, 3) is off the correctly rounded cube only for cubes within 0.0017 ULP
// of a midpoint, powf (t, 0.33333334f) for t in [0, 1] only within 0.00165 ULP (all floats
// measured, bench/cube/CubeCheck.cpp), so outside this band both agree with the correctly
// rounded power, with more than twice that as reserve.
constexpr int midpointMargin = 1 << 21;

// The lanes whose double, a normal float's worth once rounded, lies within margin (in units
// of 2^-29 float ULP) of a float rounding midpoint, given the low 32 bits of each double
// (its bits below a float's are the low 29).
__attribute__ ((always_inline)) inline void nearMidpoint (const Int8& lowWords, const Int8& margin, Int8& near) noexcept
{
    const Int8 fromMidpoint = (lowWords & 0x1fffffff) - (1 << 28);
    near = (fromMidpoint > -margin) & (fromMidpoint < margin);
}

// The same within the powers' margin.
__attribute__ ((always_inline)) inline void nearMidpoint (const Double8& v, Int8& near) noexcept
{
    nearMidpoint (__builtin_convertvector(reinterpret_cast<Long8> (v), Int8), Int8{} + midpointMargin, near);
}

// The cubes of eight lanes rounded once to float, and the lanes whose result may differ
// from the C library's: near a rounding midpoint, below 2^-42 (subnormal cubes, negative
// values) but not zero, above 2^42 (cubes near or past overflow), infinite or NaN.
//
// a * a is exact in double (48 bits); times a it rounds once, to within 2^-30 float ULP of
// the exact cube, with no float midpoint between the two other than the rounded value
// itself (a midpoint is a double): so the float nearest to it is the correctly rounded cube
// unless it lies on a midpoint, which the margin excludes.
__attribute__ ((always_inline)) inline void cubeLanes (const Float8& a, Float8& cube, Int8& slow) noexcept
{
    const Double8 d = __builtin_convertvector(a, Double8);
    const Double8 c = d * d * d;
    cube = __builtin_convertvector(c, Float8);
    const Int8 inRange = ((a >= 0x1p-42f) & (a <= 0x1p42f)) | (a == 0.0f);
    nearMidpoint (c, slow);
    slow |= ~inRange;
}

// t^0.33333334f of eight lanes in double precision, rounded once to float, and the lanes
// whose result may differ from the C library's powf: near a rounding midpoint, or t outside
// zero and [2^-124, 1] (subnormal, tiny, above 1, negative, infinite or NaN).
//
// 0.33333334f = (1 + 2^-25) / 3, so t^y = cbrt (t) t^(2^-25 / 3) = cbrt (t) exp (L) with
// L = ln (t) 2^-25 / 3, |L| < 9e-7. The inverse cube root w comes from a first guess from
// the bits, three Newton steps w' = 4/3 w - t/3 w^4 in float (to ~1e-7) and one in double
// (~2e-14); ln t to ~1e-7 (exponent ln 2 plus 2 atanh ((f - 1) / (f + 1)) for the mantissa
// f in [1, 2), the series to s^11) is plenty for L, exp (L) = 1 + L + L^2 / 2. The result
// is within 1e-5 float ULP of the exact power (measured), far inside the margin.
__attribute__ ((always_inline)) inline void cubeRootLanes (const Float8& t, Float8& root, Int8& slow) noexcept
{
    const Int8 bits = reinterpret_cast<Int8> (t);
    const Float8 bitsAsFloat = __builtin_convertvector(bits, Float8);
    Float8 w = reinterpret_cast<Float8> (0x54aaaaaa - __builtin_convertvector(bitsAsFloat * (1.0f / 3.0f), Int8));
    const Float8 tThird = t * (1.0f / 3.0f);
    for (int k = 0; k < 3; ++k)
    {
        const Float8 w2 = w * w;
        w = w * (4.0f / 3.0f) - (tThird * w2) * w2;
    }
    const Double8 td = __builtin_convertvector(t, Double8);
    Double8 wd = __builtin_convertvector(w, Double8);
    const Double8 wd2 = wd * wd;
    wd = wd * (4.0 / 3.0) - (td * (1.0 / 3.0)) * wd2 * wd2;

    const Int8 exponent = (bits >> 23) - 127;
    const Float8 f = reinterpret_cast<Float8> ((bits & 0x7fffff) | 0x3f800000);
    const Float8 s = (f - 1.0f) / (f + 1.0f);
    const Float8 s2 = s * s;
    const Float8 lnf =
        2.0f * s *
        (1.0f +
         s2 * (1.0f / 3.0f + s2 * (1.0f / 5.0f + s2 * (1.0f / 7.0f + s2 * (1.0f / 9.0f + s2 * (1.0f / 11.0f))))));
    const Double8 lnt =
        __builtin_convertvector(exponent, Double8) * 0.6931471805599453 + __builtin_convertvector(lnf, Double8);
    const Double8 l = lnt * (0x1p-25 / 3.0);
    const Double8 r = td * wd * wd * (1.0 + l * (1.0 + 0.5 * l));

    root = __builtin_convertvector(r, Float8);
    const Int8 inRange = ((bits >= 0x01800000) & (bits <= 0x3f800000)) | (bits == 0);
    nearMidpoint (r, slow);
    slow |= ~inRange;
}

template <typename Mask, typename V>
__attribute__ ((always_inline, target ("avx2"))) inline V select (const Mask& mask, const V& a, const V& b) noexcept
{
    return reinterpret_cast<V> ((mask & reinterpret_cast<Mask> (a)) | (~mask & reinterpret_cast<Mask> (b)));
}

// c0 + c1 r
__attribute__ ((always_inline, target ("avx2,fma"))) inline __m256d pair (__m256d r, double c0, double c1) noexcept
{
    return _mm256_fmadd_pd (r, _mm256_set1_pd (c1), _mm256_set1_pd (c0));
}

// expm1 (x) of four lanes in double for |x| <= 64, to within a few double ULP (far finer
// than the margins below need): x = n ln 2 + r with |r| <= ln 2 / 2 (ln 2 in two parts, n
// ln 2 exact in the first), expm1 (r) by its series to the 12th power (the rest below 2^-50
// of it) in Estrin's scheme, then 2^n expm1 (r) + (2^n - 1). Built for FMA, which the
// lanes' users require anyway.
__attribute__ ((always_inline, target ("avx2,fma"))) inline __m256d expm1Lanes (__m256d x) noexcept
{
    const __m256d roundingShift = _mm256_set1_pd (0x1.8p52); // adding it rounds to an integer, kept in the low bits
    const __m256d shifted = _mm256_fmadd_pd (x, _mm256_set1_pd (1.4426950408889634), roundingShift);
    const __m256d n = _mm256_sub_pd (shifted, roundingShift);
    __m256d r = _mm256_fnmadd_pd (n, _mm256_set1_pd (0x1.62e42feep-1), x);
    r = _mm256_fnmadd_pd (n, _mm256_set1_pd (0x1.a39ef35793c76p-33), r);

    // expm1 (r) / r = sum of r^k / (k + 1)! for k = 0 .. 11, in pairs, then pairs of pairs.
    const __m256d r2 = _mm256_mul_pd (r, r), r4 = _mm256_mul_pd (r2, r2), r8 = _mm256_mul_pd (r4, r4);
    const __m256d s0 = _mm256_fmadd_pd (pair (r, 1.0 / 6, 1.0 / 24), r2, pair (r, 1.0, 1.0 / 2));
    const __m256d s1 = _mm256_fmadd_pd (pair (r, 1.0 / 5040, 1.0 / 40320), r2, pair (r, 1.0 / 120, 1.0 / 720));
    const __m256d s2 =
        _mm256_fmadd_pd (pair (r, 1.0 / 39916800, 1.0 / 479001600), r2, pair (r, 1.0 / 362880, 1.0 / 3628800));
    const __m256d p = _mm256_fmadd_pd (s2, r8, _mm256_fmadd_pd (s1, r4, s0));

    const __m256i exponent = _mm256_add_epi64 (_mm256_castpd_si256 (shifted), _mm256_set1_epi64x (1023));
    const __m256d scale = _mm256_castsi256_pd (_mm256_slli_epi64 (exponent, 52));
    return _mm256_fmadd_pd (scale, _mm256_mul_pd (r, p), _mm256_sub_pd (scale, _mm256_set1_pd (1.0)));
}

// tanhf's last steps from t = expm1f (-+2a): -t / (t + 2) below 1, 1 - 2 / (t + 2) from
// there; one division either way.
__attribute__ ((always_inline, target ("avx2"))) inline Float8 tanhFromExpm1 (const Int8& below1,
                                                                              const Float8& t) noexcept
{
    const Float8 q = select (below1, -t, Float8{} + 2.0f) / (t + 2.0f);
    return select (below1, q, 1.0f - q);
}

// tanh of eight lanes for a in [2^-100, 22) or +0, 1 from 22 on, and the lanes whose result
// may differ from the C library's tanhf: a tiny, subnormal, negative or NaN, or its t unsure.
//
// There the C library's tanhf is t = expm1f (-2a), then -t / (t + 2) in float, for a < 1;
// t = expm1f (2a), then 1 - 2 / (t + 2), from 1 on (every float measured,
// bench/cube/CubeCheck.cpp). Its expm1f is the correctly rounded value but within 0.0019
// ULP of a rounding midpoint for a below 2^-9, within about 2.2 a ULP up to 2^-5 and within
// 0.28 ULP above; where it is not, it is the float on the other side of the midpoint. So t
// is expm1 in double rounded once where that lies farther from a midpoint than twice that
// (2^-8 ULP, 4 a ULP from 2^-11 on) but at most 3/8 ULP; nearer, the result holds when both
// floats around expm1 give the same one, as they mostly do from a = 1 on.
__attribute__ ((always_inline, target ("avx2,fma"))) inline void tanhLanes (const Float8& a, Float8& result,
                                                                            Int8& slow) noexcept
{
    const Int8 below1 = a < 1.0f;
    const __m256 twice = a * select (below1, Float8{} - 2.0f, Float8{} + 2.0f); // exact
    // In two halves of four doubles, kept in registers.
    const __m256d eLow = expm1Lanes (_mm256_cvtps_pd (_mm256_castps256_ps128 (twice))),
                  eHigh = expm1Lanes (_mm256_cvtps_pd (_mm256_extractf128_ps (twice, 1)));

    // The float nearest to expm1, the one on the other side of it, and the low 32 bits of
    // expm1's double.
    const __m128 tLow = _mm256_cvtpd_ps (eLow), tHigh = _mm256_cvtpd_ps (eHigh);
    const Float8 t = _mm256_set_m128 (tHigh, tLow);
    const Float8 beyond = _mm256_set_m128 (_mm256_cvtpd_ps (_mm256_sub_pd (eHigh, _mm256_cvtps_pd (tHigh))),
                                           _mm256_cvtpd_ps (_mm256_sub_pd (eLow, _mm256_cvtps_pd (tLow))));
    const Int8 away = (beyond > 0.0f) == (t > 0.0f); // away from zero: the next bit pattern up
    const Float8 other = reinterpret_cast<Float8> (reinterpret_cast<Int8> (t) + select (away, Int8{} + 1, Int8{} - 1));
    const Float8 z = tanhFromExpm1 (below1, t);
    const __m256i evenWords = _mm256_setr_epi32 (0, 2, 4, 6, 0, 2, 4, 6);
    const Int8 lowWords = reinterpret_cast<Int8> (
        _mm256_blend_epi32 (_mm256_permutevar8x32_epi32 (_mm256_castpd_si256 (eLow), evenWords),
                            _mm256_permutevar8x32_epi32 (_mm256_castpd_si256 (eHigh), evenWords), 0xf0));

    const Int8 bits = reinterpret_cast<Int8> (a);
    Int8 shift = ((bits >> 23) - 127) + 32;
    shift = select (shift < 21, Int8{} + 21, select (shift > 28, Int8{} + 28, shift));
    const Int8 margin = select (shift == 28, Int8{} + (3 << 26), (Int8{} + 1) << shift);
    Int8 near;
    nearMidpoint (lowWords, margin, near);
    const Int8 sure = ~near | (reinterpret_cast<Int8> (z) == reinterpret_cast<Int8> (tanhFromExpm1 (below1, other)));

    const Int8 saturated = a >= 22.0f;
    result = select (saturated, Float8{} + 1.0f, select (bits == 0, a, z)); // tanh (+0) is +0
    const Int8 inRange = ((a >= 0x1p-100f) & (a < 22.0f)) | (bits == 0);
    slow = ~((inRange & sure) | saturated);
}

enum class Function
{
    cube,
    cubeRoot,
    tanh
};

// The C library's call that each function's lanes must equal.
inline float libraryCall (Function f, float v) noexcept
{
    switch (f)
    {
        case Function::cube:
            return std::pow (v, 3.0f);
        case Function::cubeRoot:
            return std::pow (v, 0.33333334f);
        case Function::tanh:
            break;
    }
    return std::tanh (v);
}

// The lanes a function leaves to the C library, given its fast result and which lanes those
// are. Lane by lane through the set bits, so that a varying mix of lanes costs no
// mispredicted branch per lane.
template <Function f>
__attribute__ ((always_inline, target ("avx2,fma"))) inline void finishSlowLanes (const Float8& v, Float8& result,
                                                                                  const Int8& slow) noexcept
{
    for (unsigned lanes = static_cast<unsigned> (_mm256_movemask_ps (reinterpret_cast<__m256> (slow))); lanes != 0;
         lanes &= lanes - 1)
    {
        const int j = __builtin_ctz (lanes);
        result[j] = libraryCall (f, v[j]);
    }
}

// Eight lanes of one function, the C library's call for the lanes that may differ.
template <Function f>
__attribute__ ((always_inline, target ("avx2,fma"))) inline void block (const Float8& v, Float8& result) noexcept
{
    Int8 slow;
    if constexpr (f == Function::cubeRoot)
        cubeRootLanes (v, result, slow);
    else if constexpr (f == Function::cube)
        cubeLanes (v, result, slow);
    else
        tanhLanes (v, result, slow);
    finishSlowLanes<f> (v, result, slow);
}

// Eight lanes at a time, the last few padded with zeros.
template <Function f>
__attribute__ ((target ("avx2,fma"))) void runLanes (const float* in, float* out, int n) noexcept
{
    int i = 0;
    for (; i + width <= n; i += width)
    {
        Float8 v, result;
        std::memcpy (&v, in + i, sizeof (v));
        block<f> (v, result);
        std::memcpy (out + i, &result, sizeof (result));
    }
    if (i < n)
    {
        const auto bytes = static_cast<size_t> (n - i) * sizeof (float);
        Float8 v{}, result;
        std::memcpy (&v, in + i, bytes);
        block<f> (v, result);
        std::memcpy (out + i, &result, bytes);
    }
}

// The lanes run where the processor has AVX2 and FMA: there they pay off (in the baseline
// instruction set they are no faster than the calls), and there the C library picks the FMA
// variant of powf, whose results the margin was measured against. Elsewhere the C
// library's calls, which are the results by definition.
bool lanesApply() noexcept
{
    static const bool hasFma = __builtin_cpu_supports ("fma") != 0;
    return hasFma && instructionSet::hasAvx2();
}
// One function over n values: its lanes where they apply, the C library's calls elsewhere.
template <Function f>
void run (const float* in, float* out, int n) noexcept
{
    if (lanesApply())
        runLanes<f> (in, out, n);
    else
        for (int i = 0; i < n; ++i)
            out[i] = libraryCall (f, in[i]);
}
} // namespace

void cubes (const float* in, float* out, int n) noexcept { run<Function::cube> (in, out, n); }

void cubeRoots (const float* in, float* out, int n) noexcept { run<Function::cubeRoot> (in, out, n); }

void tanhs (const float* in, float* out, int n) noexcept { run<Function::tanh> (in, out, n); }

void softClip (float* data, int numSamples) noexcept
{
    // y = +-16 (tanh (a^3))^(1/3) with a = |x / 16|, one function at a time over a stretch
    // of samples: the same results as sample by sample, but consecutive calls are
    // independent and overlap, where each sample's three calls would wait for one another
    // (also faster than the three functions' lanes in one pass, measured).
    constexpr int stretch = 128;
    float m[stretch];
    for (int start = 0; start < numSamples; start += stretch)
    {
        const int n = std::min (stretch, numSamples - start);
        float* const x = data + start;
        for (int i = 0; i < n; ++i)
            m[i] = std::fabs (x[i] * 0.0625f);
        cubes (m, m, n);
        tanhs (m, m, n);
        cubeRoots (m, m, n);
        for (int i = 0; i < n; ++i)
            x[i] = std::copysign (16.0f * m[i], x[i]);
    }
}
} // namespace Tessaro9V::analog
