/*
 * Holds the table that ties each host parameter index to its name, settings field, law, default,
 * filter push and display, and the conversions between normalised host values and stored forms.
 * normalisedValue and storeNormalised look up a row and visit its field pointer. Overload
 * resolution on the field's stored type (double, uint32_t or bool) picks the conversion, which
 * then consults the row's law. Loads and stores are relaxed, so one record can be touched from
 * several threads.
 */
#include "processor/ParameterTable.h"

#include "processor/RelaxedAccess.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace Tessaro9V
{
// Rows must stay in ParameterIndex order, because parameterInfo indexes this array by position. A
// gain default of 0.5 is 0 dB, a linear factor of 1.
const std::array<ParameterInfo, kNumParameters> parameterTable{ {
    // name, short name, field, law, default, filter push, display
    { "Input gain", "Gain", &Settings::inputGain, Law::gain, 0.5f, FilterPush::none, Display::decibels },
    { "Output level", "Output", &Settings::outputLevel, Law::gain, 0.5f, FilterPush::none, Display::decibels },
    { "Link", "Link", &Settings::link, Law::toggle, 1.0f, FilterPush::none, Display::onOff },
    { "Hi boost", "HiBoost", &Settings::hiBoost, Law::asIs, 0.0f, FilterPush::hiBand, Display::hiBoost },
    { "Hi frequency", "HiFreq", &Settings::hiFrequency, Law::threeStep, 0.5f, FilterPush::hiBand,
      Display::hiFrequency },
    { "Low boost", "LowBoost", &Settings::lowBoost, Law::asIs, 0.0f, FilterPush::lowBand, Display::lowBoost },
    { "Low frequency", "LowFreq", &Settings::lowFrequency, Law::threeStep, 0.5f, FilterPush::lowBand,
      Display::lowFrequency },
    { "EQ on", "Eq", &Settings::eqOn, Law::toggle, 1.0f, FilterPush::eqOn, Display::onOff },
    { "Polarity", "Pol", &Settings::polarity, Law::toggle, 0.0f, FilterPush::none, Display::polarity },
    { "Analog", "Analog", &Settings::analog, Law::toggle, 1.0f, FilterPush::analog, Display::onOff },
    { "Lowpass frequency", "LP", &Settings::lowpassFrequency, Law::asIs, 1.0f, FilterPush::lowpass, Display::corner },
    { "Lowpass slope", "LPSlope", &Settings::lowpassSlope, Law::fiveStep, 0.0f, FilterPush::lowpass, Display::slope },
    { "Low filter on", "LPOn", &Settings::lowFilterOn, Law::toggle, 0.0f, FilterPush::lowpassOn, Display::onOff },
    { "Highpass frequency", "HP", &Settings::highpassFrequency, Law::asIs, 0.0f, FilterPush::highpass,
      Display::corner },
    { "Highpass slope", "HPSlope", &Settings::highpassSlope, Law::fiveStep, 0.0f, FilterPush::highpass,
      Display::slope },
    { "High filter on", "HPOn", &Settings::highFilterOn, Law::toggle, 0.0f, FilterPush::highpassOn, Display::onOff },
    { "Bypass", "Bypass", &Settings::bypass, Law::bypass, 0.0f, FilterPush::none, Display::onOff },
} };

namespace laws
{
namespace
{
// Truncation toward zero that is defined for every input: NaN gives 0 and values beyond
// the int range saturate, where a plain cast would be undefined.
uint32_t truncateToStep (double x) noexcept
{
    if (std::isnan (x))
        return 0;
    constexpr double lo = std::numeric_limits<int32_t>::min();
    constexpr double hi = std::numeric_limits<int32_t>::max();
    // E.g. -3.5 truncates to -3, which wraps to 4294967293.
    const auto truncated = static_cast<int32_t> (x < lo ? lo : (x > hi ? hi : x));
    return static_cast<uint32_t> (truncated); // negative steps wrap, as stored
}
} // namespace

double gainFromNormalised (float v) noexcept
{
    // Maps 0..1 onto -24..+24 dB, e.g. 0.75 gives +12 dB, a factor of about 3.98. At v ≈ -1.583
    // and below, the level reaches -100 dB and the factor is exactly 0.
    const float dB = v * 48.0f + (-24.0f);
    if (dB > -100.0f)
        return static_cast<double> (std::pow (10.0f, dB * 0.05f));
    return 0.0;
}

double gainPosition (double gain) noexcept
{
    if (gain > 0.0)
    {
        const double dB = 20.0 * std::log10 (gain);
        if (dB > -100.0)
            return (dB + 24.0) / 48.0;
    }
    // Silence, and levels at or below -100 dB, land on -76/48. That is the position where
    // gainFromNormalised itself reaches -100 dB, and it lies outside 0..1.
    return -76.0 / 48.0;
}

float normalisedFromGain (double gain) noexcept { return static_cast<float> (gainPosition (gain)); }

// The two segments meet at 0.6 → 0.15, and the upper one reaches 1 at 1. Outside 0..1 the result
// is v itself; e.g. 0.3 gives 0.075.
double boostTaper (double v) noexcept { return std::min (v, std::max (2.125 * v - 1.125, 0.25 * v)); }

// Inverse of boostTaper: 0.15 gives 0.6 and 0.075 gives 0.3. Values outside 0..1 come back
// unchanged.
double boostPosition (double b) noexcept { return std::max (std::min ((b + 1.125) / 2.125, 4.0 * b), b); }

double threeStepPosition (double step) noexcept
{
    return step <= 2.0 ? step * 0.5 : std::numeric_limits<double>::quiet_NaN();
}

// Rounds 2v to the nearest step, so steps change at 0.25 and 0.75. v = 1 gives 2.5, which
// truncates to 2.
uint32_t threeStepFromNormalised (float v) noexcept { return truncateToStep (static_cast<double> (v + v) + 0.5); }

uint32_t fiveStepFromNormalised (float v) noexcept { return truncateToStep (static_cast<double> (v * 4.0f) + 0.5); }

float normalisedFromThreeStep (uint32_t step) noexcept { return static_cast<float> (step) * 0.5f; }

float normalisedFromFiveStep (uint32_t step) noexcept { return static_cast<float> (step) * 0.25f; }

bool switchFromNormalised (float v) noexcept { return v >= 0.5f; }

bool bypassFromNormalised (float v) noexcept { return v != 0.0f; }

// 20 Hz × 1000^normalised: 0 gives 20 Hz, 0.5 about 632 Hz, and 1 gives 20 kHz.
double cornerFrequencyHz (double normalised) noexcept { return std::pow (10.0, 3.0 * normalised + 1.3010299957); }

int slopeCode (uint32_t step) noexcept
{
    constexpr int codes[] = { 1, 2, 3, 4, 6 };
    return step < 5 ? codes[step] : 2;
}
} // namespace laws

namespace
{
float toNormalised (Law law, double stored) noexcept
{
    return law == Law::gain ? laws::normalisedFromGain (stored) : static_cast<float> (stored);
}

float toNormalised (Law law, uint32_t step) noexcept
{
    return law == Law::threeStep ? laws::normalisedFromThreeStep (step) : laws::normalisedFromFiveStep (step);
}

float toNormalised (Law, bool on) noexcept { return on ? 1.0f : 0.0f; }

// The third argument only selects the stored type.
double fromNormalised (Law law, float v, double) noexcept
{
    // Any law other than gain is passed through unchanged, as asIs stores it.
    return law == Law::gain ? laws::gainFromNormalised (v) : static_cast<double> (v);
}

uint32_t fromNormalised (Law law, float v, uint32_t) noexcept
{
    return law == Law::threeStep ? laws::threeStepFromNormalised (v) : laws::fiveStepFromNormalised (v);
}

bool fromNormalised (Law law, float v, bool) noexcept
{
    // Only bypass treats every nonzero value as on; every other bool field switches at 0.5.
    return law == Law::bypass ? laws::bypassFromNormalised (v) : laws::switchFromNormalised (v);
}
} // namespace

float normalisedValue (const Settings& settings, int index) noexcept
{
    if (!isParameterIndex (index))
        return 0.0f;
    const auto& row = parameterInfo (index);
    // The lambda receives the member pointer of whichever alternative the row holds, so
    // toNormalised is chosen by the field's type. E.g. a uint32_t field holding 2 under threeStep
    // reports 1.0.
    return std::visit ([&] (auto member) { return toNormalised (row.law, relaxedLoad (settings.*member)); }, row.field);
}

bool storeNormalised (Settings& settings, int index, float v) noexcept
{
    if (!isParameterIndex (index))
        return false;
    const auto& row = parameterInfo (index);
    std::visit (
        [&] (auto member)
        {
            auto& field = settings.*member;
            using Stored = std::remove_reference_t<decltype (field)>;
            // Stored{} is a value-initialised dummy. Its only job is to select the fromNormalised
            // overload that returns the field's own type.
            relaxedStore (field, fromNormalised (row.law, v, Stored{}));
        },
        row.field);
    return true;
}
} // namespace Tessaro9V
