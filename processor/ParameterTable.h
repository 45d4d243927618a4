#pragma once

#include "processor/Settings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <variant>

namespace Tessaro9V
{
// Host parameter indices. The order is part of every saved song and automation lane.
enum ParameterIndex : int
{
    kInputGain = 0,
    kOutputLevel,
    kLink,
    kHiBoost,
    kHiFrequency,
    kLowBoost,
    kLowFrequency,
    kEqOn,
    kPolarity,
    kAnalog,
    kLowpassFrequency,
    kLowpassSlope,
    kLowFilterOn,
    kHighpassFrequency,
    kHighpassSlope,
    kHighFilterOn,
    kBypass,
    kNumParameters
};

// How a normalised value becomes the stored field, and back.
enum class Law
{
    gain,      // ±24 dB, stored as a linear factor
    asIs,      // stored normalised
    threeStep, // step 0..2, reported as step × 0.5
    fiveStep,  // step 0..4, reported as step × 0.25
    toggle,    // on from 0.5
    bypass     // on for anything but 0
};

// The part of the filters block that a change reconfigures at once.
enum class FilterPush
{
    none, // read by the chain at its next block
    hiBand,
    lowBand,
    eqOn,
    analog,
    lowpass,
    lowpassOn,
    highpass,
    highpassOn
};

// What the value means to a person, for texts, units and steps.
enum class Display
{
    decibels,     // the gain law's level
    hiBoost,      // boost at the hi band's centre, dB
    lowBoost,     // boost on the low band's plateau, dB
    hiFrequency,  // 6, 10, 16 kHz
    lowFrequency, // 30, 60, 100 Hz
    corner,       // the filter corner, as the panel's read-out
    slope,        // dB per octave
    onOff,
    polarity
};

using SettingsField = std::variant<double Settings::*, uint32_t Settings::*, bool Settings::*>;

// One row says everything about one parameter.
struct ParameterInfo
{
    const char* name;      // what hosts show
    const char* shortName; // attribute name in the saved state
    SettingsField field;   // where the working value lives
    Law law;
    float defaultValue; // normalised default reported to hosts
    FilterPush filter;
    Display display;
};

extern const std::array<ParameterInfo, kNumParameters> parameterTable;

inline bool isParameterIndex (int index) noexcept { return index >= 0 && index < kNumParameters; }
inline const ParameterInfo& parameterInfo (int index) noexcept
{
    return parameterTable[static_cast<std::size_t> (index)];
}

// Conversions between normalised host values and the stored working forms.
namespace laws
{
double gainFromNormalised (float v) noexcept; // ±24 dB, linear factor
float normalisedFromGain (double gain) noexcept;
double gainPosition (double gain) noexcept;          // the same in double precision
uint32_t threeStepFromNormalised (float v) noexcept; // hi / low frequency steps
uint32_t fiveStepFromNormalised (float v) noexcept;  // slope steps
float normalisedFromThreeStep (uint32_t step) noexcept;
float normalisedFromFiveStep (uint32_t step) noexcept;
bool switchFromNormalised (float v) noexcept;          // v >= 0.5
bool bypassFromNormalised (float v) noexcept;          // v != 0
double cornerFrequencyHz (double normalised) noexcept; // 20 Hz .. 20 kHz
int slopeCode (uint32_t step) noexcept;                // {1, 2, 3, 4, 6}, else 2

// The panel's boost knobs: the lower 60 % of the travel covers the first 15 % of the boost
// (two straight segments), and the inverse that places a knob for a stored boost.
double boostTaper (double knobPosition) noexcept;
double boostPosition (double boost) noexcept;
// A three-position switch's place for a stored step 0..2; NaN (keep the place) for others.
double threeStepPosition (double step) noexcept;
} // namespace laws

// The normalised value of a parameter from a record (relaxed loads, so the live record
// may be read from any thread); 0 for an index outside the table.
float normalisedValue (const Settings& settings, int index) noexcept;

// Converts v through the parameter's law and stores it (a relaxed store); ignores an index
// outside the table. Returns false when nothing was stored.
bool storeNormalised (Settings& settings, int index, float v) noexcept;

// Every field of the record that is a parameter, in index order.
template <typename Visitor>
void forEachParameterField (Visitor&& visit)
{
    for (const auto& row : parameterTable)
        std::visit (visit, row.field);
}
} // namespace Tessaro9V
