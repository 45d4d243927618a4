#include "processor/Settings.h"

#include "processor/ParameterTable.h"
#include "processor/RelaxedAccess.h"

namespace Tessaro9V
{
namespace
{
// The parameters' fields come from the parameter table; the scale is the one field that
// is not a parameter.
template <typename Visitor>
void forEachField (Settings& a, const Settings& b, Visitor&& visit)
{
    forEachParameterField ([&] (auto member) { visit (a.*member, b.*member); });
    visit (a.internalScale, b.internalScale);
}
} // namespace

Settings loadSettings (const Settings& shared) noexcept
{
    Settings copy;
    forEachField (copy, shared, [] (auto& dst, const auto& src) { dst = relaxedLoad (src); });
    return copy;
}

void storeSettings (Settings& shared, const Settings& values) noexcept
{
    forEachField (shared, values, [] (auto& dst, const auto& src) { relaxedStore (dst, src); });
}
} // namespace Tessaro9V
