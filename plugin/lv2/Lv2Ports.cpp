#include "plugin/lv2/Lv2Ports.h"

#include <algorithm>
#include <cmath>

namespace Tessaro9V::lv2
{
namespace
{
constexpr std::array<ScalePoint, 5> noPoints{};
constexpr std::array<ScalePoint, 5> hiFrequencies{ { { "6 kHz", 0 }, { "10 kHz", 1 }, { "16 kHz", 2 } } };
// As the panel labels the low band's switch.
constexpr std::array<ScalePoint, 5> lowFrequencies{ { { "30 Hz", 0 }, { "60 Hz", 1 }, { "100 Hz", 2 } } };
constexpr std::array<ScalePoint, 5> slopes{
    { { "6 dB/oct", 0 }, { "12 dB/oct", 1 }, { "18 dB/oct", 2 }, { "24 dB/oct", 3 }, { "36 dB/oct", 4 } }
};

// log10 (20): the bottom of the frequency law.
constexpr double frequencyBase = 1.3010299957;
} // namespace

const std::array<PortInfo, kNumParameters> portTable{ {
    { "Gain", "Input gain", PortKind::gainDb, -24.0f, 24.0f, "db", noPoints },
    { "Output", "Output level", PortKind::gainDb, -24.0f, 24.0f, "db", noPoints },
    { "Link", "Link", PortKind::toggle, 0.0f, 1.0f, nullptr, noPoints },
    { "HiBoost", "Hi boost", PortKind::percent, 0.0f, 100.0f, "pc", noPoints },
    { "HiFreq", "Hi frequency", PortKind::threeStep, 0.0f, 2.0f, nullptr, hiFrequencies },
    { "LowBoost", "Low boost", PortKind::percent, 0.0f, 100.0f, "pc", noPoints },
    { "LowFreq", "Low frequency", PortKind::threeStep, 0.0f, 2.0f, nullptr, lowFrequencies },
    { "Eq", "EQ on", PortKind::toggle, 0.0f, 1.0f, nullptr, noPoints },
    { "Pol", "Polarity", PortKind::toggle, 0.0f, 1.0f, nullptr, noPoints },
    { "Analog", "Analog", PortKind::toggle, 0.0f, 1.0f, nullptr, noPoints },
    { "LP", "Lowpass frequency", PortKind::frequencyHz, 20.0f, 20000.0f, "hz", noPoints },
    { "LPSlope", "Lowpass slope", PortKind::fiveStep, 0.0f, 4.0f, nullptr, slopes },
    { "LPOn", "Low filter on", PortKind::toggle, 0.0f, 1.0f, nullptr, noPoints },
    { "HP", "Highpass frequency", PortKind::frequencyHz, 20.0f, 20000.0f, "hz", noPoints },
    { "HPSlope", "Highpass slope", PortKind::fiveStep, 0.0f, 4.0f, nullptr, slopes },
    { "HPOn", "High filter on", PortKind::toggle, 0.0f, 1.0f, nullptr, noPoints },
    // The "Bypass" parameter, shown the LV2 way round so that it is the host's own bypass.
    { "enabled", "Enabled", PortKind::enabled, 0.0f, 1.0f, nullptr, noPoints },
} };

namespace
{
// The forward maps, computed as the processor's laws compute their working values, so
// that equal port values mean equal stored values.
float forward (PortKind kind, float v) noexcept
{
    switch (kind)
    {
        case PortKind::gainDb:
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
            return laws::bypassFromNormalised (v) ? 0.0f : 1.0f;
    }
    return 0.0f;
}

double exactInverse (PortKind kind, double p) noexcept
{
    switch (kind)
    {
        case PortKind::gainDb:
            return (p + 24.0) / 48.0;
        case PortKind::percent:
            return p / 100.0;
        case PortKind::frequencyHz:
            return (std::log10 (p) - frequencyBase) / 3.0;
        case PortKind::threeStep:
            return laws::normalisedFromThreeStep (static_cast<uint32_t> (std::lround (p)));
        case PortKind::fiveStep:
            return laws::normalisedFromFiveStep (static_cast<uint32_t> (std::lround (p)));
        case PortKind::toggle:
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
    const auto& port = portTable[static_cast<size_t> (index)];
    const float value = forward (port.kind, normalised);
    return std::isnan (value) ? port.minimum : std::clamp (value, port.minimum, port.maximum);
}

float normalisedFromPort (int index, float portValue, float fallback) noexcept
{
    if (!isParameterIndex (index) || std::isnan (portValue))
        return fallback;
    const auto& port = portTable[static_cast<size_t> (index)];
    const float p = std::clamp (portValue, port.minimum, port.maximum);
    if (!isContinuous (port.kind))
        return static_cast<float> (exactInverse (port.kind, p));
    // The port's range is the normalised range 0..1.
    const auto nearest = std::clamp (static_cast<float> (exactInverse (port.kind, p)), 0.0f, 1.0f);
    if (forward (port.kind, nearest) == p)
        return nearest;

    // A few neighbours either side cover the rounding of the forward map.
    float below = nearest, above = nearest;
    for (int step = 0; step < 8; ++step)
    {
        below = std::max (std::nextafter (below, -1.0f), 0.0f);
        above = std::min (std::nextafter (above, 2.0f), 1.0f);
        if (forward (port.kind, above) == p)
            return above;
        if (forward (port.kind, below) == p)
            return below;
    }
    return nearest;
}

float levelPortFromLinear (float level) noexcept
{
    if (!(level > 0.0f))
        return levelFloorDb;
    const float dB = 20.0f * std::log10 (level);
    return std::isfinite (dB) ? std::clamp (dB, levelFloorDb, levelCeilingDb) : levelCeilingDb;
}
} // namespace Tessaro9V::lv2
