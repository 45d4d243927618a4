#include "PluginHost.h"

#include "RealtimeProbe.h"
#include "tools/hosting/HostState.h"

#include <link.h>

namespace t9validate
{
PluginHost::PluginHost (const juce::File& bundle, const juce::String& uri) : plugin (bundle, uri) {}

std::unique_ptr<juce::AudioPluginInstance> PluginHost::create (double sampleRate, int blockSize, juce::String& whyNot)
{
    auto instance = plugin.createInstance (sampleRate, blockSize, whyNot);
    if (instance == nullptr)
        return nullptr;

    instance->enableAllBuses();
    // Stereo, or mono where the plug-in is mono only (the LV2 bundle's mono plug-in).
    const bool monoOnly = instance->getTotalNumInputChannels() == 1 && instance->getTotalNumOutputChannels() == 1;
    const auto set = monoOnly ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    if (!instance->setBusesLayout (t9vhosting::layout (set, set)))
    {
        whyNot = monoOnly ? "mono layout refused" : "stereo layout refused";
        return nullptr;
    }
    prepare (*instance, sampleRate, blockSize);
    return instance;
}

juce::String PluginHost::expectedModulePath() const
{
    const auto& bundle = plugin.file();
    return isLv2() ? bundle.getChildFile ("lib9V-210.so").getFullPathName()
                   : bundle.getChildFile ("Contents/x86_64-linux/9V-210.so").getFullPathName();
}

juce::String PluginHost::loadedModulePath() const
{
    struct Search
    {
        std::string wanted, found;
    } search{ expectedModulePath().toStdString(), {} };

    dl_iterate_phdr (
        [] (dl_phdr_info* info, size_t, void* data)
        {
            auto& s = *static_cast<Search*> (data);
            const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            const auto leaf = juce::File (s.wanted).getFileName().toStdString();
            if (name.size() >= leaf.size() && name.compare (name.size() - leaf.size(), leaf.size(), leaf) == 0)
                s.found = name;
            return 0;
        },
        &search);
    return juce::String (search.found);
}

juce::MemoryBlock PluginHost::extractPluginState (const juce::MemoryBlock& hostState) const
{
    return t9vhosting::containerIn (plugin.format(), hostState);
}

juce::MemoryBlock PluginHost::wrapPluginState (juce::AudioPluginInstance& instance,
                                               const juce::MemoryBlock& pluginState) const
{
    // An LV2 host's own document of this instance with ours in it; for VST3 the component's
    // state alone.
    return t9vhosting::hostStateWith (plugin.format(), pluginState,
                                      isLv2() ? t9vhosting::hostStateOf (instance) : juce::MemoryBlock{});
}

void prepare (juce::AudioPluginInstance& p, double sampleRate, int blockSize)
{
    // Not setRateAndBufferSizeDetails first: the framework's VST3 host skips a repeated
    // prepareToPlay of an active plug-in when rate and block size already match, so a
    // second prepare with a larger block would leave the plug-in sized for the old one.
    p.prepareToPlay (sampleRate, blockSize);
}

void process (juce::AudioPluginInstance& p, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    midi.clear();
    rt::AudioCall scope;
    p.processBlock (buffer, midi);
}

std::vector<float> parameterValues (juce::AudioPluginInstance& p)
{
    std::vector<float> values;
    for (auto* param : p.getParameters())
        values.push_back (param->getValue());
    return values;
}

std::vector<juce::String> parameterNames (juce::AudioPluginInstance& p)
{
    std::vector<juce::String> names;
    for (auto* param : p.getParameters())
        names.push_back (param->getName (128));
    return names;
}
} // namespace t9validate
