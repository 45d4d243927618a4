#include "PluginHost.h"

#include "HostEnvironment.h"
#include "tools/hosting/HostState.h"

#include <cmath>
#include <thread>

namespace t9vhost
{
namespace
{
// The attribute names of the saved state, by parameter index.
constexpr std::array<const char*, numPluginParameters> shortNames{ "Gain",     "Output",  "Link", "HiBoost", "HiFreq",
                                                                   "LowBoost", "LowFreq", "Eq",   "Pol",     "Analog",
                                                                   "LP",       "LPSlope", "LPOn", "HP",      "HPSlope",
                                                                   "HPOn",     "Bypass" };

// The wrapper's program selector, as JUCE's VST3 host presents it: one step per program.
bool isProgramSelector (const juce::AudioProcessorParameter& p)
{
    return p.getName (64) == "Program" && p.getNumSteps() == 11;
}

// JUCE's LV2 host scales each control port's range linearly to 0..1. Those ranges are the
// plug-in's normalised ones except for the two frequencies, which are in Hz (20 Hz to
// 20 kHz on the plug-in's logarithmic law), so those values are converted here.
bool isLv2Frequency (Format format, int index) { return format == Format::lv2 && (index == 10 || index == 13); }

float hostFromPluginValue (Format format, int index, float value)
{
    if (!isLv2Frequency (format, index))
        return value;
    const double hz = std::pow (10.0, 3.0 * value + 1.3010299957);
    return static_cast<float> ((hz - 20.0) / (20000.0 - 20.0));
}

float pluginFromHostValue (Format format, int index, float value)
{
    if (!isLv2Frequency (format, index))
        return value;
    const double hz = 20.0 + value * (20000.0 - 20.0);
    return static_cast<float> ((std::log10 (hz) - 1.3010299957) / 3.0);
}
} // namespace

HostedPlugin load (Format format, juce::String& error)
{
    HostedPlugin plugin;
    plugin.format = format;
    const auto& bundle = bundleUnderTest (format);
    if (!bundle.isLoaded())
    {
        error = bundle.loadError();
        return plugin;
    }

    plugin.instance = bundle.createInstance (sampleRate, blockSize, error);
    if (plugin.instance == nullptr)
        return plugin;

    // The host's bypass is the plug-in's own "Bypass" in both formats: the VST3 wrapper lists
    // it in its place among the plug-in's parameters; JUCE's LV2 host makes the port
    // designated lv2:enabled its bypass parameter (put back in index order below).
    auto* bypass = plugin.instance->getBypassParameter();
    const auto isPluginsOwnBypass = [format] (const juce::AudioProcessorParameter& p)
    { return format == Format::vst3 && p.getParameterIndex() == numPluginParameters - 1; };
    for (auto* p : plugin.instance->getParameters())
    {
        if (p == bypass && format == Format::lv2)
            continue;
        if (p == bypass && !isPluginsOwnBypass (*p))
            plugin.added.emplace_back (p, "host bypass \"" + p->getName (64).toStdString() + "\"");
        else if (isProgramSelector (*p))
            plugin.added.emplace_back (p, "program selector \"" + p->getName (64).toStdString() + "\"");
        else
            plugin.own.push_back (p);
    }

    // JUCE's LV2 host names the control ports "sym:<symbol>", and the symbols are the
    // short names; the plug-in's index order is the order of the short names, with "Bypass"
    // last as the host's bypass.
    if (format == Format::lv2)
    {
        std::vector<juce::AudioProcessorParameter*> byIndex;
        for (const auto* shortName : shortNames)
            for (auto* p : plugin.own)
                if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
                    if (hosted->getParameterID() == juce::String ("sym:") + shortName)
                        byIndex.push_back (p);
        if (bypass != nullptr)
            byIndex.push_back (bypass);
        if (byIndex.size() == plugin.own.size() + (bypass != nullptr ? 1 : 0))
            plugin.own = std::move (byIndex);
    }

    if (!plugin.prepare())
        error = "the stereo layout was refused";
    return plugin;
}

bool HostedPlugin::prepare (const juce::AudioProcessor::BusesLayout& wanted)
{
    instance->releaseResources();
    if (!instance->setBusesLayout (wanted))
        return false;
    instance->prepareToPlay (sampleRate, blockSize);
    return true;
}

bool HostedPlugin::prepare()
{
    return prepare (layout (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo()));
}

void HostedPlugin::set (int index, float value)
{
    parameter (index).setValue (hostFromPluginValue (format, index, value));
}

void HostedPlugin::settle()
{
    const int channels = juce::jmax (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
    juce::AudioBuffer<float> silence (channels, blockSize);
    silence.clear();
    process (silence);
}

void HostedPlugin::process (juce::AudioBuffer<float>& buffer)
{
    // On a thread of its own, as a host's audio thread is: the plug-in may treat calls
    // from the thread that processes differently from calls from the host's other threads.
    std::thread audio (
        [&]
        {
            juce::MidiBuffer midi;
            instance->processBlock (buffer, midi);
        });
    audio.join();
}

juce::MemoryBlock HostedPlugin::pluginState()
{
    return t9vhosting::containerIn (format, t9vhosting::hostStateOf (*instance));
}

void HostedPlugin::restorePluginState (const juce::MemoryBlock& container)
{
    const auto replaced = t9vhosting::hostStateWith (format, container, t9vhosting::hostStateOf (*instance));
    if (replaced.isEmpty())
        return;
    instance->setStateInformation (replaced.getData(), static_cast<int> (replaced.getSize()));
    settle();
}

Values HostedPlugin::savedValues()
{
    const auto values = valuesInContainer (pluginState());
    return values ? *values : Values{};
}

Values HostedPlugin::hostValues() const
{
    Values values{};
    for (int i = 0; i < numPluginParameters && i < static_cast<int> (own.size()); ++i)
        values[static_cast<size_t> (i)] = pluginFromHostValue (format, i, parameter (i).getValue());
    return values;
}

std::optional<Values> valuesInContainer (const juce::MemoryBlock& container)
{
    if (container.getSize() < 9)
        return std::nullopt;
    const auto* bytes = static_cast<const char*> (container.getData());
    const auto length =
        juce::jmin (static_cast<size_t> (juce::ByteOrder::littleEndianInt (bytes + 4)), container.getSize() - 8);
    const auto xml = juce::XmlDocument::parse (juce::String::fromUTF8 (bytes + 8, static_cast<int> (length)));
    if (xml == nullptr)
        return std::nullopt;

    Values values{};
    for (size_t i = 0; i < shortNames.size(); ++i)
    {
        if (!xml->hasAttribute (shortNames[i]))
            return std::nullopt;
        values[i] = static_cast<float> (xml->getDoubleAttribute (shortNames[i]));
    }
    return values;
}
} // namespace t9vhost
