#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <ostream>
#include <string>

// A built VST3 or LV2 bundle opened by path through the framework's hosting classes, as a
// host sees it: nothing of the plug-in's code is linked, only the bundle is under test.
namespace t9vhosting
{
enum class Format
{
    vst3,
    lv2
};

std::string formatName (Format format);
// Names the format in test output.
inline void PrintTo (Format format, std::ostream* os) { *os << formatName (format); }

class PluginBundle
{
public:
    // The format follows the name (".lv2" or a VST3 bundle). uri: which LV2 plug-in of the
    // bundle (by default the first its manifest names); only the bundle's own folder is
    // searched, so no installed copy can stand in for it.
    explicit PluginBundle (const juce::File& bundle, const juce::String& uri = {});

    bool isLoaded() const { return description != nullptr; }
    const juce::String& loadError() const { return error; }
    Format format() const { return bundleFormat; }
    const juce::File& file() const { return bundle; }

    // A new instance as the format creates it (buses and preparation are the caller's);
    // null, with the reason in whyNot, if it cannot be made.
    std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate, int blockSize,
                                                               juce::String& whyNot) const;

private:
    juce::File bundle;
    Format bundleFormat = Format::vst3;
    std::unique_ptr<juce::AudioPluginFormat> hostFormat;
    std::unique_ptr<juce::PluginDescription> description;
    juce::String error;
};

juce::AudioProcessor::BusesLayout layout (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out);
} // namespace t9vhosting
