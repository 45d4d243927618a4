#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Tessaro9V::presentation
{
// How each parameter of the table shows itself to people: value texts with units, the
// texts it reads back, its unit, its steps, and its value in that unit. Free of the
// framework's parameter objects, so every format wrapper and tool shares one formatter.
// Indices outside the table give empty texts, no steps and no value.

// The frequency read-out: "632 Hz" below 1 kHz (truncated), "1.3 kHz" from there.
std::string formatFreq (double frequencyHz);

// The text of a normalised value, e.g. "+6.0 dB", "10 kHz", "632 Hz", "24 dB/oct", "On".
std::string valueText (int index, float normalised);

// The normalised value (0..1) for a text as valueText prints it or as people type it
// ("-6", "-6dB", "8k", "8 kHz", "24", "on", any letter case); nothing when the text does
// not parse.
std::optional<float> valueForText (int index, std::string_view text);

// The forms valueForText accepts, for messages, e.g. "a level in dB, e.g. -6dB".
std::string acceptedForms (int index);

// The unit of unitValue: "dB", "Hz", "dB/oct" or empty.
std::string_view unitLabel (int index);

// Number of distinct values for stepped parameters (2 for switches), 0 when continuous.
int numSteps (int index);
bool isBoolean (int index);

// The value in its unit: dB for levels and boosts, Hz for frequencies, dB/oct for slopes,
// 0 or 1 for switches; and back to a normalised value within 0..1 (steps snap to the
// nearest, switches threshold at 0.5).
double unitValue (int index, float normalised);
float normalisedFromUnit (int index, double unitValue);
} // namespace Tessaro9V::presentation
