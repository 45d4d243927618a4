#include "dsp/VectorMaths.h"

#include "dsp/InstructionSet.h"

#include <immintrin.h>
#include <sleef.h>

namespace Tessaro9V::vectorMaths
{
// The library's dispatching entry points (no instruction-set suffix). Its header declares
// the four-value one only to code built for AVX, so it is declared here and called only
// from the one function built for AVX, which runs only where the processor has it.
extern "C" __attribute__ ((target ("avx"))) __m256d Sleef_tanhd4_u35 (__m256d) __attribute__ ((const));

namespace
{
__attribute__ ((target ("avx"))) void tanhFourAtATime (double* values, int count) noexcept
{
    for (int i = 0; i < count; i += 4)
        _mm256_storeu_pd (values + i, Sleef_tanhd4_u35 (_mm256_loadu_pd (values + i)));
}
} // namespace

void tanhTwoAtATime (double* values, int count) noexcept
{
    for (int i = 0; i < count; i += 2)
        _mm_storeu_pd (values + i, Sleef_tanhd2_u35 (_mm_loadu_pd (values + i)));
}

void tanh (double* values, int count) noexcept
{
    // Four at a time on the wide build (AVX2 implies the AVX this needs), two otherwise.
    if (instructionSet::hasAvx2())
        tanhFourAtATime (values, count);
    else
        tanhTwoAtATime (values, count);
}
} // namespace Tessaro9V::vectorMaths
