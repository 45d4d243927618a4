/*
 * Turns normalised parameter values into the quantities and texts people read, and typed text back
 * into normalised values, choosing by the row's display and law. unitValue maps a value to dB, Hz,
 * dB/oct or 0/1, and valueText formats that. valueForText normalises the text, tries switch words,
 * reads a number with its unit and passes it to normalisedFromUnit, which inverts unitValue and
 * clamps.
 */
#include "processor/ParameterText.h"

#include "processor/ParameterTable.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Tessaro9V::presentation
{
namespace
{
constexpr double hiBoostGainSpan = 1.1134890398366468; // 10^(6.5/20) - 1: +6.5 dB at boost 1
// The linear factor of +28 dB, which scales the low band's plateau gain in lowBoostDb.
constexpr double plusTwentyEightDb = 25.11886431509581;
// The same offset cornerFrequencyHz uses, so normalisedFromUnit undoes that mapping.
constexpr double log10Of20Hz = 1.3010299957;
constexpr std::array<double, 3> hiFrequenciesHz{ 6000.0, 10000.0, 16000.0 };
constexpr std::array<double, 3> lowFrequenciesHz{ 30.0, 60.0, 100.0 }; // the capacitor steps' legends
// Index i matches slope step i: slopeCode of that step times 6 gives this value.
constexpr std::array<double, 5> slopesDbPerOctave{ 6.0, 12.0, 18.0, 24.0, 36.0 };
// Measured in bytes before blanks are removed. Longer text normalises to empty and so never
// parses.
constexpr size_t longestText = 64; // anything longer is not a value

// Truncation toward zero that is defined for every input (NaN gives 0, saturating).
int64_t truncated (double x) noexcept
{
    if (std::isnan (x))
        return 0;
    constexpr double lo = static_cast<double> (std::numeric_limits<int64_t>::min());
    constexpr double hi = 9.2e18; // below the largest int64
    return static_cast<int64_t> (std::clamp (x, lo, hi));
}

float clamp01 (double v) noexcept { return static_cast<float> (std::clamp (v, 0.0, 1.0)); }

// The boost the hi band gives at its centre frequency.
double hiBoostDb (double boost) noexcept
{
    // Computed in single precision. Boost 1 gives g ≈ 2.1135, i.e. +6.5 dB; a boost below about
    // -0.898 makes g non-positive, which reads -inf.
    const auto g = static_cast<float> (1.0 + hiBoostGainSpan * boost);
    return g > 0.0f ? 20.0 * std::log10 (static_cast<double> (g)) : -std::numeric_limits<double>::infinity();
}

// The boost of the low band's plateau: the passive network's gain 1 + loGain.
double lowBoostDb (double boost) noexcept
{
    // Zero, negative and NaN boosts all read as a flat 0 dB.
    if (!(boost > 0.0))
        return 0.0;
    // r in parallel with 20000 (the reciprocal of 5e-5) gives the loaded value. For boost 1: r =
    // 10000, loaded ≈ 6666.7, g ≈ 6666.7 × 25.119 / 17666.7 ≈ 9.48, and 20·log10(1 + 4.74) ≈ +15.2
    // dB.
    const double r = 10000.0 * boost;
    const double loaded = 1.0 / (1.0 / r + 5e-5);
    const double g = loaded * plusTwentyEightDb / (11000.0 + loaded);
    return 20.0 * std::log10 (1.0 + 0.5 * g);
}

double lowBoostFromDb (double dB) noexcept
{
    if (dB <= 0.0)
        return 0.0;
    if (dB >= lowBoostDb (1.0))
        return 1.0;
    // Bisection keeps lowBoostDb(lo) < dB <= lowBoostDb(hi). Sixty halvings leave an interval
    // 2^-60 wide, far finer than the float the result becomes.
    double lo = 0.0, hi = 1.0; // the plateau rises monotonically with the boost
    for (int i = 0; i < 60; ++i)
    {
        const double mid = 0.5 * (lo + hi);
        (lowBoostDb (mid) < dB ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

template <size_t N>
size_t nearestOnLogScale (const std::array<double, N>& values, double wanted) noexcept
{
    size_t best = 0;
    // Compares |log(value / wanted)|, so 8 kHz picks 10 kHz (ratio 1.25) over 6 kHz (ratio 1.33),
    // where linear distance would tie. Ties keep the earlier entry, and wanted must be positive.
    for (size_t i = 1; i < N; ++i)
        if (std::abs (std::log (values[i] / wanted)) < std::abs (std::log (values[best] / wanted)))
            best = i;
    return best;
}

template <size_t N>
size_t nearest (const std::array<double, N>& values, double wanted) noexcept
{
    size_t best = 0;
    // Linear distance, with ties kept on the earlier entry: 30 is 6 from both 24 and 36, so it
    // picks 24.
    for (size_t i = 1; i < N; ++i)
        if (std::abs (values[i] - wanted) < std::abs (values[best] - wanted))
            best = i;
    return best;
}

std::string number (double value, int decimals)
{
    char buffer[400];
    const auto [end, error] =
        std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::fixed, decimals);
    // The buffer fits the largest double in fixed format with the 0 or 1 decimals used here. A
    // conversion error yields "?".
    return error == std::errc() ? std::string (buffer, end) : std::string ("?");
}

std::string decibelText (double dB)
{
    if (std::isnan (dB) || dB == -std::numeric_limits<double>::infinity())
        return "-inf dB";
    if (dB == std::numeric_limits<double>::infinity())
        return "+inf dB";
    // Values in (-0.05, 0) would round to "-0.0" at one decimal, hence this branch.
    if (std::abs (dB) < 0.05)
        return "0.0 dB"; // never "-0.0"
    // Negatives get their sign from the number itself; positives get an explicit plus, e.g. 6 →
    // "+6.0 dB".
    std::string text (dB > 0.0 ? "+" : "");
    text += number (dB, 1);
    text += " dB";
    return text;
}

std::string frequencyStepText (double hz)
{
    std::string text = hz >= 1000.0 ? number (hz * 0.001, 0) : number (hz, 0);
    text += hz >= 1000.0 ? " kHz" : " Hz";
    return text;
}

// Lower-case ASCII, the typographic minus as '-', no blanks; empty when too long.
std::string normalise (std::string_view text)
{
    if (text.size() > longestText)
        return {};
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const auto c = static_cast<unsigned char> (text[i]);
        // Each recognised multi-byte sequence is consumed whole by advancing i past its
        // continuation bytes. Other non-ASCII bytes pass through unchanged, and only A–Z is
        // lower-cased.
        if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char> (text[i + 1]) == 0x88 &&
            static_cast<unsigned char> (text[i + 2]) == 0x92)
        {
            out += '-';
            i += 2;
        }
        else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char> (text[i + 1]) == 0xA0)
            ++i; // the no-break space
        else if (c == ' ' || c == '\t')
            continue;
        else
            out += static_cast<char> (c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
    return out;
}

struct Quantity
{
    double value;
    std::string unit; // what follows the number, normalised
};

// A finite number followed by a unit; nothing for any other text.
std::optional<Quantity> readQuantity (const std::string& text)
{
    // Expects text already run through normalise, so the unit comes back lower-case and without
    // blanks, e.g. "+3db" gives 3 and "db".
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+')
        ++begin; // from_chars refuses a leading plus, people type it
    if (begin == end || !(std::isdigit (static_cast<unsigned char> (*begin)) || *begin == '-' || *begin == '.'))
        return std::nullopt; // also keeps out "inf" and "nan"
    double value = 0.0;
    const auto [stop, error] = std::from_chars (begin, end, value);
    if (error != std::errc() || !std::isfinite (value))
        return std::nullopt;
    // from_chars stops at the first character that cannot continue the number. Everything after it
    // becomes the unit, possibly empty.
    return Quantity{ value, std::string (stop, end) };
}

std::optional<double> hertz (const Quantity& q, bool bareIsKiloHertzUpTo20)
{
    if (q.unit == "hz")
        return q.value;
    if (q.unit == "k" || q.unit == "khz")
        return q.value * 1000.0;
    // A bare number counts as kHz only for the hi band and only up to 20: "10" means 10 kHz there
    // but 10 Hz for a corner.
    if (q.unit.empty())
        return bareIsKiloHertzUpTo20 && q.value <= 20.0 ? q.value * 1000.0 : q.value;
    return std::nullopt;
}

std::optional<bool> switchWord (const std::string& text, Display display)
{
    if (text == "on" || text == "true" || text == "yes")
        return true;
    if (text == "off" || text == "false" || text == "no")
        return false;
    if (display == Display::polarity)
    {
        if (text == "inverted" || text == "invert")
            return true;
        if (text == "normal")
            return false;
    }
    return std::nullopt;
}
} // namespace

std::string formatFreq (double f)
{
    std::string text;
    // Below 1 kHz the value is truncated, not rounded: 632.9 reads "632 Hz", and NaN reads "0 Hz".
    if (f < 1000.0 || std::isnan (f))
    {
        text += std::to_string (truncated (f));
        text += " Hz";
        return text;
    }
    // Rounds half up to tenths of a kHz: 8000 → 80.5 → 80 → "8.0 kHz", and 19999 → 200.49 → 200 →
    // "20.0 kHz".
    const int64_t tenths = truncated (std::abs (f * 0.001) * 10.0 + 0.5);
    text += std::to_string (tenths / 10);
    text += '.';
    text += std::to_string (tenths % 10);
    text += " kHz";
    return text;
}

double unitValue (int index, float v)
{
    if (!isParameterIndex (index))
        return 0.0;
    const auto& row = parameterInfo (index);
    switch (row.display)
    {
        case Display::decibels:
        {
            // E.g. v = 0.25 gives -12 dB; a gain of exactly 0 reads -inf.
            const double gain = laws::gainFromNormalised (v);
            return gain > 0.0 ? 20.0 * std::log10 (gain) : -std::numeric_limits<double>::infinity();
        }
        case Display::hiBoost:
            return hiBoostDb (static_cast<double> (v));
        case Display::lowBoost:
            return lowBoostDb (static_cast<double> (v));
        case Display::hiFrequency:
        {
            const auto step = laws::threeStepFromNormalised (v);
            return hiFrequenciesHz[step < 3 ? step : 0]; // other steps play 6 kHz
        }
        case Display::lowFrequency:
        {
            const auto step = laws::threeStepFromNormalised (v);
            return lowFrequenciesHz[step < 3 ? step : 0]; // other steps take the largest capacitor
        }
        case Display::corner:
            return laws::cornerFrequencyHz (static_cast<double> (v));
        case Display::slope:
            // Step 4 gives 36 dB/oct; a step past the table reads 12 through slopeCode's fallback.
            return 6.0 * laws::slopeCode (laws::fiveStepFromNormalised (v));
        case Display::onOff:
        case Display::polarity:
            return (row.law == Law::bypass ? laws::bypassFromNormalised (v) : laws::switchFromNormalised (v)) ? 1.0
                                                                                                              : 0.0;
    }
    return 0.0;
}

float normalisedFromUnit (int index, double u)
{
    if (!isParameterIndex (index))
        return 0.0f;
    const auto& row = parameterInfo (index);
    // NaN restores the row's default rather than a clamped extreme.
    if (std::isnan (u))
        return row.defaultValue;
    switch (row.display)
    {
        case Display::decibels:
            return clamp01 ((u + 24.0) / 48.0);
        case Display::hiBoost:
            // Inverts hiBoostDb: +3 dB gives (1.4125 - 1) / 1.1135 ≈ 0.370, and cuts clamp to 0.
            return clamp01 ((std::pow (10.0, u / 20.0) - 1.0) / hiBoostGainSpan);
        case Display::lowBoost:
            return clamp01 (lowBoostFromDb (u));
        case Display::hiFrequency:
            // Snaps to the nearest legend, so 8 kHz → index 1 → 0.5. Zero or negative frequencies
            // give 0.
            return u > 0.0 ? 0.5f * static_cast<float> (nearestOnLogScale (hiFrequenciesHz, u)) : 0.0f;
        case Display::lowFrequency:
            return u > 0.0 ? 0.5f * static_cast<float> (nearestOnLogScale (lowFrequenciesHz, u)) : 0.0f;
        case Display::corner:
            // Inverse of cornerFrequencyHz: 632 Hz gives about 0.4999, and anything outside 20
            // Hz..20 kHz clamps.
            return u > 0.0 ? clamp01 ((std::log10 (u) - log10Of20Hz) / 3.0) : 0.0f;
        case Display::slope:
            return 0.25f * static_cast<float> (nearest (slopesDbPerOctave, u));
        case Display::onOff:
        case Display::polarity:
            return (row.law == Law::bypass ? u != 0.0 : u >= 0.5) ? 1.0f : 0.0f;
    }
    return 0.0f;
}

std::string valueText (int index, float v)
{
    if (!isParameterIndex (index))
        return {};
    const auto& row = parameterInfo (index);
    const double u = unitValue (index, v);
    switch (row.display)
    {
        case Display::decibels:
        case Display::hiBoost:
        case Display::lowBoost:
            return decibelText (u);
        case Display::hiFrequency:
        case Display::lowFrequency:
            return frequencyStepText (u);
        case Display::corner:
            return formatFreq (u);
        case Display::slope:
        {
            std::string text = number (u, 0);
            text += " dB/oct";
            return text;
        }
        case Display::onOff:
            return u != 0.0 ? "On" : "Off";
        case Display::polarity:
            return u != 0.0 ? "Inverted" : "Normal";
    }
    return {};
}

std::optional<float> valueForText (int index, std::string_view text)
{
    if (!isParameterIndex (index))
        return std::nullopt;
    const auto& row = parameterInfo (index);
    const auto normalised = normalise (text);
    // Empty after normalising means the text was empty, only blanks, or longer than 64 bytes.
    if (normalised.empty())
        return std::nullopt;

    // Words are tried before numbers, and numbers still reach the switch case below. E.g. "0.2" is
    // off for a toggle but on for bypass.
    if (row.display == Display::onOff || row.display == Display::polarity)
        if (const auto on = switchWord (normalised, row.display))
            return *on ? 1.0f : 0.0f;

    const auto q = readQuantity (normalised);
    if (!q)
        return std::nullopt;

    switch (row.display)
    {
        case Display::decibels:
        case Display::hiBoost:
        case Display::lowBoost:
            // Only a bare number or "db" is accepted; on a decibels row "-6db" →
            // normalisedFromUnit(-6) → 0.375.
            if (q->unit.empty() || q->unit == "db")
                return normalisedFromUnit (index, q->value);
            return std::nullopt;
        case Display::hiFrequency:
        case Display::lowFrequency:
        case Display::corner:
        {
            // E.g. "8k" on a corner row gives 8000 Hz. On a low band row "45" stays 45 Hz and
            // snaps to 60 Hz.
            const auto hz = hertz (*q, row.display == Display::hiFrequency);
            if (!hz)
                return std::nullopt;
            // The read-out truncates below 1 kHz: aim a hair above the typed frequency so
            // that the value, rounded to single precision, reads back as typed.
            return normalisedFromUnit (index, row.display == Display::corner ? *hz * (1.0 + 4e-6) : *hz);
        }
        case Display::slope:
            if (q->unit.empty() || q->unit == "db" || q->unit == "db/oct" || q->unit == "db/octave")
                return normalisedFromUnit (index, q->value);
            return std::nullopt;
        case Display::onOff:
        case Display::polarity:
            if (q->unit.empty())
                return normalisedFromUnit (index, q->value);
            return std::nullopt;
    }
    return std::nullopt;
}

// The ranges follow the curves: +6.5 dB is hiBoostDb at boost 1, and +15.2 dB is lowBoostDb at
// boost 1.
std::string acceptedForms (int index)
{
    if (!isParameterIndex (index))
        return {};
    switch (parameterInfo (index).display)
    {
        case Display::decibels:
            return "a level in dB from -24 to +24, e.g. -6dB";
        case Display::hiBoost:
            return "a boost in dB from 0 to +6.5, e.g. +3dB";
        case Display::lowBoost:
            return "a boost in dB from 0 to +15.2, e.g. +6dB";
        case Display::hiFrequency:
            return "6kHz, 10kHz or 16kHz";
        case Display::lowFrequency:
            return "30Hz, 60Hz or 100Hz";
        case Display::corner:
            return "a frequency from 20Hz to 20kHz, e.g. 8kHz or 632Hz";
        case Display::slope:
            return "6, 12, 18, 24 or 36 dB/oct";
        case Display::onOff:
            return "on or off";
        case Display::polarity:
            return "normal or inverted";
    }
    return {};
}

// Returns views of string literals, which outlive every call. Frequency rows say "Hz" even when
// the text shows kHz.
std::string_view unitLabel (int index)
{
    if (!isParameterIndex (index))
        return {};
    switch (parameterInfo (index).display)
    {
        case Display::decibels:
        case Display::hiBoost:
        case Display::lowBoost:
            return "dB";
        case Display::hiFrequency:
        case Display::lowFrequency:
        case Display::corner:
            return "Hz";
        case Display::slope:
            return "dB/oct";
        case Display::onOff:
        case Display::polarity:
            return {};
    }
    return {};
}

int numSteps (int index)
{
    if (!isParameterIndex (index))
        return 0;
    // Counted by law, not display: toggle and bypass report 2, while continuous gain and asIs
    // report 0.
    switch (parameterInfo (index).law)
    {
        case Law::threeStep:
            return 3;
        case Law::fiveStep:
            return 5;
        case Law::toggle:
        case Law::bypass:
            return 2;
        case Law::gain:
        case Law::asIs:
            return 0;
    }
    return 0;
}

bool isBoolean (int index) { return numSteps (index) == 2; }
} // namespace Tessaro9V::presentation
