#pragma once

#include "processor/ParameterTable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tessaro9V::lv2
{
// How each host parameter appears as an LV2 control port: its unit, range and the
// conversion between the port's value and the parameter's normalised value. Port i is
// parameter i; the Turtle generator and the plug-in both read these.
enum class PortKind
{
    gainDb,      // dB on the gain law's own single-precision scale
    percent,     // the normalised amount × 100
    frequencyHz, // the corner frequency, logarithmic
    threeStep,   // enumeration of steps 0..2
    fiveStep,    // enumeration of steps 0..4
    toggle,      // on/off switch
    enabled      // the host's bypass control: "Bypass" = 1 - port (1 processes, 0 bypasses)
};

struct ScalePoint
{
    std::string label;
    float value;
};

// The port of a parameter, derived from its row of the parameter table: the symbol is the
// parameter's short name and the label its name (the bypass port has the LV2 names of the
// host's own bypass), the unit and range follow from how the parameter shows itself, and
// an enumeration's labels are the parameter's value texts.
PortKind portKind (int index) noexcept;
float portMinimum (int index) noexcept;
float portMaximum (int index) noexcept;
const char* portUnit (int index) noexcept; // LV2 units: local name, or nullptr
std::string portSymbol (int index);
std::string portLabel (int index);
std::vector<ScalePoint> scalePoints (int index); // enumerations only

// The port value that shows a normalised parameter value, within the port's range.
float portFromNormalised (int index, float normalised) noexcept;

// The normalised value for a port value, after clamping it to the port's range. Among the
// normalised values that show as this port value, the one nearest the exact inverse, so
// that a port value written by portFromNormalised reads back the stored value it came
// from. NaN yields the fallback.
float normalisedFromPort (int index, float portValue, float fallback) noexcept;

// The level output port: the panel's smoothed level in dBFS, floored.
inline constexpr float levelFloorDb = -120.0f;
inline constexpr float levelCeilingDb = 30.0f;
float levelPortFromLinear (float level) noexcept;
} // namespace Tessaro9V::lv2
