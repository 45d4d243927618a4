// Checks analog::cubes and analog::cubesBaseline against the C library's std::pow (a, 3.0f)
// bit for bit for every non-negative float (every finite one, +inf and every NaN) plus a
// stride through the negative ones, with the default floating-point environment and again
// with denormals flushed (as on the audio thread), on two threads. Takes a few minutes: it
// is not part of the test command; run it after any change to the cube or on a new
// machine or C library.
//
// It also reports how far from a rounding midpoint the C library's result parts from the
// correctly rounded cube (the margin in dsp/AnalogStages.cpp must exceed that), and with
// --hard FILE writes a selection of those inputs for the unit test
// (tests/data/cube-hard-cases.txt).
//
// Usage: t9v210_cube_check [--hard FILE]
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
    int64_t farthestFromMidpoint = 0;              // of those, in 2^-29 ULP
    std::vector<std::pair<int64_t, uint32_t>> off; // (distance from the midpoint, input)
};

// Distance of the double cube from the float midpoint, in 2^-29 float ULP.
int64_t fromMidpoint (float a)
{
    const double d = a;
    const double c = d * d * d;
    uint64_t b;
    std::memcpy (&b, &c, sizeof (b));
    return std::llabs (static_cast<int64_t> (b & 0x1fffffff) - (int64_t{ 1 } << 28));
}

void checkRange (uint64_t first, uint64_t last, uint64_t stride, bool statistics, Result& r)
{
    std::vector<float> in (chunk), fast (chunk), base (chunk), inPlace (chunk);
    for (uint64_t start = first; start < last; start += chunk * stride)
    {
        size_t n = 0;
        for (uint64_t b = start; b < last && n < chunk; b += stride)
            in[n++] = fromBits (static_cast<uint32_t> (b));
        Tessaro9V::analog::cubes (in.data(), fast.data(), static_cast<int> (n));
        Tessaro9V::analog::cubesBaseline (in.data(), base.data(), static_cast<int> (n));
        std::copy (in.begin(), in.begin() + static_cast<long> (n), inPlace.begin());
        Tessaro9V::analog::cubes (inPlace.data(), inPlace.data(), static_cast<int> (n));
        for (size_t i = 0; i < n; ++i)
        {
            const float a = in[i];
            const uint32_t want = bitsOf (std::pow (a, 3.0f));
            ++r.checked;
            if (bitsOf (fast[i]) != want || bitsOf (base[i]) != want || bitsOf (inPlace[i]) != want)
            {
                if (r.firstDifferences.size() < 20)
                    r.firstDifferences.push_back (bitsOf (a));
                ++r.differences;
            }
            if (statistics && a >= 0x1p-42f && a <= 0x1p42f)
            {
                const double d = a;
                if (bitsOf (static_cast<float> (d * d * d)) != want)
                {
                    const int64_t distance = fromMidpoint (a);
                    ++r.offCorrect;
                    r.farthestFromMidpoint = std::max (r.farthestFromMidpoint, distance);
                    r.off.emplace_back (distance, bitsOf (a));
                }
            }
        }
    }
}

Result run (bool flushDenormals, bool statistics)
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
                checkRange (from, from + perThread, 1, statistics, results[static_cast<size_t> (t)]);
                // Negative values, a stride through them, -0, -inf and a NaN with the sign set.
                checkRange (all + static_cast<uint64_t> (t), 2 * all, 997 * threads, false,
                            results[static_cast<size_t> (t)]);
                if (t == 0)
                    checkRange (0x80000000u, 0x80000001u, 1, false, results[0]);
                if (t == 1)
                {
                    checkRange (0xff800000u, 0xff800001u, 1, false, results[1]);
                    checkRange (0xffc00000u, 0xffc00001u, 1, false, results[1]);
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
void writeHardCases (const char* path, std::vector<std::pair<int64_t, uint32_t>> off)
{
    FILE* f = std::fopen (path, "w");
    if (f == nullptr)
    {
        std::perror (path);
        return;
    }
    std::fprintf (f, "# Inputs a whose powf (a, 3) differs from the correctly rounded cube (bench/cube/CubeCheck.cpp\n"
                     "# --hard): the 48 farthest from a rounding midpoint, then a stride through the rest.\n");
    std::sort (off.begin(), off.end(), [] (auto x, auto y) { return x.first > y.first; });
    std::vector<uint32_t> picked;
    for (size_t i = 0; i < std::min<size_t> (48, off.size()); ++i)
        picked.push_back (off[i].second);
    std::sort (off.begin(), off.end(), [] (auto x, auto y) { return x.second < y.second; });
    for (size_t i = 0; i < off.size(); i += 10007)
        picked.push_back (off[i].second);
    for (const uint32_t b : picked)
        std::fprintf (f, "%08" PRIx32 "\n", b);
    std::fclose (f);
    std::printf ("wrote %zu inputs to %s\n", picked.size(), path);
}
} // namespace

int main (int argc, char** argv)
{
    const char* hardPath = argc == 3 && std::string (argv[1]) == "--hard" ? argv[2] : nullptr;
    if (argc != 1 && hardPath == nullptr)
    {
        std::fprintf (stderr, "usage: %s [--hard FILE]\n", argv[0]);
        return 2;
    }
    int status = 0;
    for (const bool flush : { false, true })
    {
        const Result r = run (flush, !flush);
        std::printf ("%s: %" PRIu64 " inputs, %" PRIu64 " differ from std::pow (a, 3.0f)\n",
                     flush ? "denormals flushed" : "default environment", r.checked, r.differences);
        for (const uint32_t b : r.firstDifferences)
            std::printf ("  differs: %08" PRIx32 " (%.9g)\n", b, static_cast<double> (fromBits (b)));
        if (r.differences != 0)
            status = 1;
        if (!flush)
        {
            std::printf ("powf (a, 3) off the correctly rounded cube for %" PRIu64
                         " inputs in [2^-42, 2^42], all within %.6f ULP of a midpoint\n",
                         r.offCorrect, static_cast<double> (r.farthestFromMidpoint) * 0x1p-29);
            if (hardPath != nullptr)
                writeHardCases (hardPath, r.off);
        }
    }
    std::printf (status == 0 ? "all equal\n" : "DIFFERENCES\n");
    return status;
}
