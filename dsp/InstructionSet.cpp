/*
 * Detects the widest vector build once, and a relaxed atomic limit caps which builds report as
 * running.
 */
#include "dsp/InstructionSet.h"

#include <atomic>

namespace Tessaro9V::instructionSet
{
namespace
{
std::atomic<Level> limit{ Level::avx512 };

bool runs (Level level) noexcept
{
    // Both the processor and the current limit must allow the level.
    return level <= processorLevel() && level <= limit.load (std::memory_order_relaxed);
}
} // namespace

Level processorLevel() noexcept
{
    // AVX-512 counts only with both F and VL, tested once on first call.
    static const Level level = __builtin_cpu_supports ("avx512f") != 0 && __builtin_cpu_supports ("avx512vl") != 0
                                   ? Level::avx512
                               : __builtin_cpu_supports ("avx2") != 0 ? Level::avx2
                                                                      : Level::baseline;
    return level;
}

bool hasAvx2() noexcept { return runs (Level::avx2); }
bool hasAvx512() noexcept { return runs (Level::avx512); }
void limitTo (Level level) noexcept { limit.store (level, std::memory_order_relaxed); }
} // namespace Tessaro9V::instructionSet
