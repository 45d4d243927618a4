#include "dsp/InstructionSet.h"

#include <atomic>

namespace Tessaro9V::instructionSet
{
namespace
{
std::atomic<bool> baselineOnly{ false };

bool processorHasAvx2() noexcept
{
    static const bool has = __builtin_cpu_supports ("avx2") != 0;
    return has;
}
} // namespace

bool hasAvx2() noexcept { return processorHasAvx2() && !baselineOnly.load (std::memory_order_relaxed); }
void limitToBaseline (bool limit) noexcept { baselineOnly.store (limit, std::memory_order_relaxed); }
} // namespace Tessaro9V::instructionSet
