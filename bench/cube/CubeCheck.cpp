// Checks the soft clip's functions against the C library's: analog::cubes against
// std::pow (a, 3.0f), analog::cubeRoots against std::pow (a, 0.33333334f), analog::tanhs against
// std::tanh (a), and analog::softClip against those calls in turn, bit for bit, for every non-negative float
// (every finite one, +inf and every NaN) plus a stride through the negative ones, with the default floating-point
// environment and again with denormals flushed (as on the audio thread), on two threads. Takes some five minutes: it is
// not part of the test command; run it after any change to those functions or on a new machine or C library.
//
// With --statistics it also reports how far from a rounding midpoint the C library's result
// parts from the correctly rounded power (for tanh: its expm1f (-+2a), which decides it) (the margin in
// dsp/AnalogStages.cpp must exceed that; the exact powers in long double take it to some 17 minutes), and with --hard
// FILE also writes a selection of those inputs for the unit test (tests/data/soft-clip-hard-cases.txt).
//
// Usage: t9v210_cube_check [--statistics | --hard FILE] [--only NAME]  (NAME: cube, "cube root", tanh, "soft clip")
#include "dsp/AnalogStages.h"

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include <xmmintrin.h>

namespace
{
constexpr uint64_t chunk = 1 << 16;
constexpr int threads = 2;

float fromBits (uint32_t b)
{
    float f;
    std::memcpy (&f, &b, sizeof (f));
    return f;
}

uint32_t bitsOf (float f)
{
    uint32_t b;
    std::memcpy (&b, &f, sizeof (b));
    return b;
}

struct Result
{
    uint64_t checked = 0, differences = 0;
    std::vector<uint32_t> firstDifferences;
    // The C library's result against the correctly rounded cube, for cubes in the normal range.
    uint64_t offCorrect = 0;
    double farthestFromMidpoint = 0;              // of those, in ULP
    std::vector<std::pair<double, uint32_t>> off; // (distance from the midpoint, input)
};

// One of the functions: its C library call, the functions that must equal it, and for the
// inputs whose statistics are gathered the C library call that must be correctly rounded
// but near midpoints and its exact value (long double: 64 bits, far more than the 25 that
// decide a float's rounding).
struct Power
{
    const char* name;
    float (*call) (float);
    std::vector<void (*) (const float*, float*, int) noexcept> functions;
    float statisticsFrom, statisticsTo;
    float (*roundedCall) (float);
    long double (*exact) (float);
};

float cubeCall (float a) { return std::pow (a, 3.0f); }
float cubeRootCall (float a) { return std::pow (a, 0.33333334f); }
float tanhCall (float a) { return std::tanh (a); }
// The expm1f that tanhf takes: of -2a below 1, of 2a from there.
// The whole soft clip, as its C library calls make it.
float softClipCall (float x)
{
    return std::copysign (16.0f * std::pow (std::tanh (std::pow (std::fabs (x * 0.0625f), 3.0f)), 0.33333334f), x);
}

void softClipOutOfPlace (const float* in, float* out, int n) noexcept
{
    std::copy (in, in + n, out);
    Tessaro9V::analog::softClip (out, n);
}

float expm1Call (float a) { return std::expm1 (a < 1.0f ? -2.0f * a : 2.0f * a); }

long double exactCube (float a)
{
    const long double d = a;
    return d * d * d; // 72 bits: exact in the 64 of long double but for a rounding far below a float's
}

long double exactCubeRoot (float t) { return powl (t, 0.3333333432674407958984375L); }

long double exactExpm1 (float a) { return expm1l (a < 1.0f ? -2.0L * a : 2.0L * a); }

// Distance of a value from the nearest float rounding midpoint, in float ULP, for values
// in the normal range.
double fromMidpoint (long double v)
{
    int e;
    const long double m = frexpl (v, &e); // v = m 2^e, m in [0.5, 1): a float ULP is 2^-24 of m
    const long double scaled = ldexpl (m, 24);
    return static_cast<double> (fabsl (scaled - floorl (scaled) - 0.5L));
}

void checkRange (const Power& p, uint64_t first, uint64_t last, uint64_t stride, bool statistics, Result& r)
{
    std::vector<float> in (chunk), inPlace (chunk);
    std::vector<std::vector<float>> outs (p.functions.size(), std::vector<float> (chunk));
    for (uint64_t start = first; start < last; start += chunk * stride)
    {
        size_t n = 0;
        for (uint64_t b = start; b < last && n < chunk; b += stride)
            in[n++] = fromBits (static_cast<uint32_t> (b));
        for (size_t f = 0; f < p.functions.size(); ++f)
            p.functions[f](in.data(), outs[f].data(), static_cast<int> (n));
        std::copy (in.begin(), in.begin() + static_cast<long> (n), inPlace.begin());
        p.functions[0](inPlace.data(), inPlace.data(), static_cast<int> (n));
        for (size_t i = 0; i < n; ++i)
        {
            const float a = in[i];
            const uint32_t want = bitsOf (p.call (a));
            ++r.checked;
            bool same = bitsOf (inPlace[i]) == want;
            for (const auto& out : outs)
                same = same && bitsOf (out[i]) == want;
            if (!same)
            {
                if (r.firstDifferences.size() < 20)
                    r.firstDifferences.push_back (bitsOf (a));
                ++r.differences;
            }
            if (statistics && a >= p.statisticsFrom && a <= p.statisticsTo)
            {
                const long double exact = p.exact (a);
                if (bitsOf (static_cast<float> (exact)) != bitsOf (p.roundedCall (a)))
                {
                    const double distance = fromMidpoint (exact);
                    ++r.offCorrect;
                    r.farthestFromMidpoint = std::max (r.farthestFromMidpoint, distance);
                    r.off.emplace_back (distance, bitsOf (a));
                }
            }
        }
    }
}

Result run (const Power& p, bool flushDenormals, bool statistics)
{
    std::vector<Result> results (threads);
    std::vector<std::thread> workers;
    const uint64_t all = uint64_t{ 1 } << 31, perThread = all / threads;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back (
            [&, t]
            {
                if (flushDenormals)
                    _mm_setcsr (_mm_getcsr() | 0x8040); // flush-to-zero and denormals-are-zero
                const auto from = perThread * static_cast<uint64_t> (t);
                checkRange (p, from, from + perThread, 1, statistics, results[static_cast<size_t> (t)]);
                // Negative values, a stride through them, -0, -inf and a NaN with the sign set.
                checkRange (p, all + static_cast<uint64_t> (t), 2 * all, 997 * threads, false,
                            results[static_cast<size_t> (t)]);
                if (t == 0)
                    checkRange (p, 0x80000000u, 0x80000001u, 1, false, results[0]);
                if (t == 1)
                {
                    checkRange (p, 0xff800000u, 0xff800001u, 1, false, results[1]);
                    checkRange (p, 0xffc00000u, 0xffc00001u, 1, false, results[1]);
                }
            });
    for (auto& w : workers)
        w.join();
    Result total;
    for (auto& r : results)
    {
        total.checked += r.checked;
        total.differences += r.differences;
        total.firstDifferences.insert (total.firstDifferences.end(), r.firstDifferences.begin(),
                                       r.firstDifferences.end());
        total.offCorrect += r.offCorrect;
        total.farthestFromMidpoint = std::max (total.farthestFromMidpoint, r.farthestFromMidpoint);
        total.off.insert (total.off.end(), r.off.begin(), r.off.end());
    }
    return total;
}

// The inputs farthest from the midpoint, then a stride through the rest by value.
void writeHardCases (FILE* f, const Power& p, std::vector<std::pair<double, uint32_t>> off)
{
    std::fprintf (f, "%s\n", p.name);
    std::sort (off.begin(), off.end(), [] (auto x, auto y) { return x.first > y.first; });
    std::vector<uint32_t> picked;
    for (size_t i = 0; i < std::min<size_t> (48, off.size()); ++i)
        picked.push_back (off[i].second);
    std::sort (off.begin(), off.end(), [] (auto x, auto y) { return x.second < y.second; });
    for (size_t i = 0; i < off.size(); i += 10007)
        picked.push_back (off[i].second);
    for (const uint32_t b : picked)
        std::fprintf (f, "%08" PRIx32 "\n", b);
    std::printf ("wrote %zu inputs\n", picked.size());
}
} // namespace

int main (int argc, char** argv)
{
    std::vector<std::string> args (argv + 1, argv + argc);
    std::string only;
    if (args.size() >= 2 && args[args.size() - 2] == "--only")
    {
        only = args.back();
        args.resize (args.size() - 2);
    }
    const char* hardPath = args.size() == 2 && args[0] == "--hard" ? argv[2] : nullptr;
    const bool statistics = hardPath != nullptr || (args.size() == 1 && args[0] == "--statistics");
    if (!args.empty() && !statistics)
    {
        std::fprintf (stderr, "usage: %s [--statistics | --hard FILE] [--only cube|\"cube root\"|tanh]\n", argv[0]);
        return 2;
    }
    FILE* hard = hardPath != nullptr ? std::fopen (hardPath, "w") : nullptr;
    if (hardPath != nullptr && hard == nullptr)
    {
        std::perror (hardPath);
        return 2;
    }
    if (hard != nullptr)
        std::fprintf (hard,
                      "# Inputs whose C library call differs from the correctly rounded result (for tanh: whose\n"
                      "# expm1f (-2a) does), under the name of the function (bench/cube/CubeCheck.cpp --hard): the\n"
                      "# 48 farthest from a rounding midpoint, then a stride through the rest.\n");
    using namespace Tessaro9V::analog;
    const Power powers[] = {
        { "cube", &cubeCall, { &cubes }, 0x1p-42f, 0x1p42f, &cubeCall, &exactCube },
        { "cube root", &cubeRootCall, { &cubeRoots }, 0x1p-124f, 1.0f, &cubeRootCall, &exactCubeRoot },
        { "tanh", &tanhCall, { &tanhs }, 0x1p-100f, 22.0f, &expm1Call, &exactExpm1 },
        { "soft clip", &softClipCall, { &softClipOutOfPlace }, 1.0f, 0.0f, &softClipCall, nullptr }, // no statistics
    };
    int status = 0;
    for (const Power& p : powers)
        for (const bool flush : { false, true })
        {
            if (!only.empty() && only != p.name)
                continue;
            const Result r = run (p, flush, statistics && !flush);
            std::printf ("%s, %s: %" PRIu64 " inputs, %" PRIu64 " differ from the C library's\n", p.name,
                         flush ? "denormals flushed" : "default environment", r.checked, r.differences);
            for (const uint32_t b : r.firstDifferences)
                std::printf ("  differs: %08" PRIx32 " (%.9g)\n", b, static_cast<double> (fromBits (b)));
            if (r.differences != 0)
                status = 1;
            if (statistics && !flush)
            {
                std::printf ("  the C library off the correctly rounded power for %" PRIu64
                             " inputs in [%g, %g], all within %.6f ULP of a midpoint\n",
                             r.offCorrect, static_cast<double> (p.statisticsFrom), static_cast<double> (p.statisticsTo),
                             r.farthestFromMidpoint);
                if (hard != nullptr)
                    writeHardCases (hard, p, r.off);
            }
            std::fflush (stdout);
        }
    if (hard != nullptr)
        std::fclose (hard);
    std::printf (status == 0 ? "all equal\n" : "DIFFERENCES\n");
    return status;
}
