#pragma once

// What the tests of the vector paths share: running a body on every instruction-set build
// the processor has, and comparing results bit for bit.
#include "dsp/InstructionSet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace Tessaro9V::laneTesting
{
// Runs a test body on every vector build the processor runs, widest first, down to the SSE2
// baseline.
template <typename Body>
void onEveryInstructionSet (Body&& body)
{
    using instructionSet::Level;
    for (const Level level : { Level::avx512, Level::avx2, Level::baseline })
    {
        if (level > instructionSet::processorLevel())
            continue;
        SCOPED_TRACE (level == Level::avx512 ? "AVX-512 build" : level == Level::avx2 ? "AVX2 build" : "SSE2 build");
        instructionSet::limitTo (level);
        body();
        instructionSet::limitTo (Level::avx512);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

inline bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }

inline bool sameBits (double a, double b) { return std::memcmp (&a, &b, sizeof (double)) == 0; }

inline bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}
} // namespace Tessaro9V::laneTesting
