/*
 * Maps each row of the parameter table to an LV2 control port, and converts between port values
 * and normalised parameter values. portKind picks the kind from the row's law and display, and
 * every range, unit, symbol, label and scale-point query switches on that kind. portFromNormalised
 * applies the forward map and clamps the result. normalisedFromPort inverts that map, then
 * searches neighbouring floats so a value written out reads back bit-exact. levelPortFromLinear
 * turns the meter's linear level into a clamped dB value.
 */
#include "plugin/lv2/Lv2Ports.h"

#include "processor/ParameterText.h"

#include <algorithm>
#include <cmath>

namespace Tessaro9V::lv2
{
namespace
{
// log10 (20): the bottom of the frequency law.
constexpr double frequencyBase = 1.3010299957;
} // namespace

PortKind portKind (int index) noexcept
{
    // An index outside the table reads row 0, so every query still gets some kind; the bypass law
    // is tested before the display, so it wins whatever that row shows.
    const auto& row = parameterInfo (isParameterIndex (index) ? index : 0);
    if (row.law == Law::bypass)
        return PortKind::enabled;
    switch (row.display)
    {
        case Display::decibels:
            return PortKind::gainDb;
        case Display::hiBoost:
        case Display::lowBoost:
            return PortKind::percent; // the knob's travel, which people read directly
        case Display::corner:
            return PortKind::frequencyHz;
        case Display::hiFrequency:
        case Display::lowFrequency:
            return PortKind::threeStep;
        case Display::slope:
            return PortKind::fiveStep;
        case Display::onOff:
        case Display::polarity:
            return PortKind::toggle;
    }
    // Reached only for a display value the switch does not list; such a port then behaves as an
    // on/off switch.
    return PortKind::toggle;
}

float portMinimum (int index) noexcept
{
    // Each range matches forward(): normalised 0..1 covers −24..24 dB or 20..20000 Hz, and steps
    // run 0..2 or 0..4.
    switch (portKind (index))
    {
        case PortKind::gainDb:
            return -24.0f;
        case PortKind::frequencyHz:
            return 20.0f;
        default:
            return 0.0f;
    }
}

float portMaximum (int index) noexcept
{
    switch (portKind (index))
    {
        case PortKind::gainDb:
            return 24.0f;
        case PortKind::percent:
            return 100.0f;
        case PortKind::frequencyHz:
            return 20000.0f;
        case PortKind::threeStep:
            return 2.0f;
        case PortKind::fiveStep:
            return 4.0f;
        case PortKind::toggle:
        case PortKind::enabled:
            return 1.0f;
    }
    return 1.0f;
}

const char* portUnit (int index) noexcept
{
    switch (portKind (index))
    {
        case PortKind::gainDb:
            return "db";
        case PortKind::percent:
            return "pc";
        case PortKind::frequencyHz:
            return "hz";
        default:
            return nullptr;
    }
}

std::string portSymbol (int index)
{
    return portKind (index) == PortKind::enabled ? "enabled" : parameterInfo (index).shortName;
}

std::string portLabel (int index)
{
    return portKind (index) == PortKind::enabled ? "Enabled" : parameterInfo (index).name;
}

std::vector<ScalePoint> scalePoints (int index)
{
    std::vector<ScalePoint> points;
    const auto kind = portKind (index);
    if (kind != PortKind::threeStep && kind != PortKind::fiveStep)
        return points;
    // Walks every step up to the kind's maximum, so a three-step port gets three points and a
    // five-step port five; each label is the text the parameter shows for that step's normalised
    // value.
    for (int step = 0; step <= static_cast<int> (portMaximum (index)); ++step)
    {
        const auto u = static_cast<uint32_t> (step);
        const float normalised =
            kind == PortKind::threeStep ? laws::normalisedFromThreeStep (u) : laws::normalisedFromFiveStep (u);
        points.push_back ({ presentation::valueText (index, normalised), static_cast<float> (step) });
    }
    return points;
}

namespace
{
// The forward maps, computed as the processor's laws compute their working values, so
// that equal port values mean equal stored values.
float forward (PortKind kind, float v) noexcept
{
    switch (kind)
    {
        case PortKind::gainDb:
            // Example: normalised 0.75 gives 0.75 × 48 − 24 = 12 dB, and 0 and 1 give the range
            // ends.
            return v * 48.0f + (-24.0f); // the gain law's own dB
        case PortKind::percent:
            return static_cast<float> (static_cast<double> (v) * 100.0);
        case PortKind::frequencyHz:
            return static_cast<float> (laws::cornerFrequencyHz (v));
        case PortKind::threeStep:
            return static_cast<float> (static_cast<int32_t> (laws::threeStepFromNormalised (v)));
        case PortKind::fiveStep:
            return static_cast<float> (static_cast<int32_t> (laws::fiveStepFromNormalised (v)));
        case PortKind::toggle:
            return laws::switchFromNormalised (v) ? 1.0f : 0.0f;
        case PortKind::enabled:
            // Inverted, so an engaged bypass shows as port 0.
            return laws::bypassFromNormalised (v) ? 0.0f : 1.0f;
    }
    return 0.0f;
}

double exactInverse (PortKind kind, double p) noexcept
{
    switch (kind)
    {
        case PortKind::gainDb:
            // Computed in double: 12 dB gives 36 / 48 = 0.75.
            return (p + 24.0) / 48.0;
        case PortKind::percent:
            return p / 100.0;
        case PortKind::frequencyHz:
            // Since log10 (20000) − log10 (20) = 3, 20 Hz maps to 0 and 20000 Hz to 1; 2000 Hz
            // gives 2 / 3.
            return (std::log10 (p) - frequencyBase) / 3.0;
        case PortKind::threeStep:
            // Rounds to the nearest step first, so a port value of 1.4 reads as step 1.
            return laws::normalisedFromThreeStep (static_cast<uint32_t> (std::lround (p)));
        case PortKind::fiveStep:
            return laws::normalisedFromFiveStep (static_cast<uint32_t> (std::lround (p)));
        case PortKind::toggle:
            // Switches split at 0.5, so any value from 0.5 upward counts as on.
            return p >= 0.5 ? 1.0 : 0.0;
        case PortKind::enabled:
            return p >= 0.5 ? 0.0 : 1.0;
    }
    return 0.0;
}

bool isContinuous (PortKind kind) noexcept
{
    return kind == PortKind::gainDb || kind == PortKind::percent || kind == PortKind::frequencyHz;
}
} // namespace

float portFromNormalised (int index, float normalised) noexcept
{
    if (!isParameterIndex (index))
        return 0.0f;
    const float value = forward (portKind (index), normalised);
    // NaN lands on the bottom of the range; anything else is clamped, so a forward map that
    // overshoots still stays inside the declared port range.
    return std::isnan (value) ? portMinimum (index) : std::clamp (value, portMinimum (index), portMaximum (index));
}

float normalisedFromPort (int index, float portValue, float fallback) noexcept
{
    if (!isParameterIndex (index) || std::isnan (portValue))
        return fallback;
    const auto kind = portKind (index);
    const float p = std::clamp (portValue, portMinimum (index), portMaximum (index));
    // Steps and switches have a single normalised value for each port value, so their exact
    // inverse needs no search.
    if (!isContinuous (kind))
        return static_cast<float> (exactInverse (kind, p));
    // The port's range is the normalised range 0..1.
    const auto nearest = std::clamp (static_cast<float> (exactInverse (kind, p)), 0.0f, 1.0f);
    // When the float inverse already maps forward to p, no search is needed.
    if (forward (kind, nearest) == p)
        return nearest;

    // A few neighbours either side cover the rounding of the forward map.
    float below = nearest, above = nearest;
    // Steps outward one float at a time, up to eight each side, trying the value above before the
    // one below; both stay inside 0..1.
    for (int step = 0; step < 8; ++step)
    {
        below = std::max (std::nextafter (below, -1.0f), 0.0f);
        above = std::min (std::nextafter (above, 2.0f), 1.0f);
        if (forward (kind, above) == p)
            return above;
        if (forward (kind, below) == p)
            return below;
    }
    // When no neighbour matches, the rounded inverse is the closest answer available.
    return nearest;
}

float levelPortFromLinear (float level) noexcept
{
    // Also catches NaN, because every comparison with NaN is false; silence and negative input
    // both read as the floor.
    if (!(level > 0.0f))
        return levelFloorDb;
    const float dB = 20.0f * std::log10 (level);
    // Example: 0.1 gives −20 dB; an infinite level gives a non-finite dB, which reads as the
    // ceiling.
    return std::isfinite (dB) ? std::clamp (dB, levelFloorDb, levelCeilingDb) : levelCeilingDb;
}
} // namespace Tessaro9V::lv2
