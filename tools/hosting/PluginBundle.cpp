/*
 * Opens a plug-in bundle by path with the matching hosting format, checks that it yields exactly
 * one plug-in, and keeps that description for making instances. A failure in the constructor is
 * kept as text. Each later createInstance call then hands that text back instead of an instance.
 */
#include "PluginBundle.h"

namespace t9vhosting
{
namespace
{
// The plug-in URI named by the bundle's manifest: the subject of "a lv2:Plugin".
juce::String lv2UriOf (const juce::File& bundle)
{
    const auto text = bundle.getChildFile ("manifest.ttl").loadFileAsString();
    const int type = text.indexOf ("a lv2:Plugin");
    if (type < 0)
        return {};
    // The URI is taken from the last <...> before the first "a lv2:Plugin". For example, "<urn:x>
    // a lv2:Plugin" gives urn:x.
    const auto before = text.substring (0, type);
    return before.fromLastOccurrenceOf ("<", false, false).upToFirstOccurrenceOf (">", false, false);
}
} // namespace

std::string formatName (Format format) { return format == Format::vst3 ? "VST3" : "LV2"; }

PluginBundle::PluginBundle (const juce::File& bundleIn, const juce::String& uri) : bundle (bundleIn)
{
    if (!bundle.isDirectory())
    {
        error = "no bundle at " + bundle.getFullPathName();
        return;
    }

    juce::String identifier = bundle.getFullPathName();
    if (bundle.getFileExtension() == ".lv2")
    {
        bundleFormat = Format::lv2;
        hostFormat = std::make_unique<juce::LV2PluginFormat>();
        // Only the bundle's parent folder is scanned, without recursion, so the URI is resolved
        // from this bundle's location rather than from another copy elsewhere.
        hostFormat->searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()), false,
                                           false);
        // A URI passed by the caller overrides the one read from the manifest.
        identifier = uri.isNotEmpty() ? uri : lv2UriOf (bundle);
    }
    else
    {
        hostFormat = std::make_unique<juce::VST3PluginFormat>();
    }

    juce::OwnedArray<juce::PluginDescription> types;
    hostFormat->findAllTypesForFile (types, identifier);
    // Zero matches and several matches are both errors, and the count found goes into the message.
    if (types.size() != 1)
        error = "expected one plug-in in " + bundle.getFullPathName() + " (" + identifier + "), found " +
                juce::String (types.size());
    else
        description = std::make_unique<juce::PluginDescription> (*types[0]);
}

std::unique_ptr<juce::AudioPluginInstance> PluginBundle::createInstance (double sampleRate, int blockSize,
                                                                         juce::String& whyNot) const
{
    if (description == nullptr)
    {
        whyNot = error;
        return nullptr;
    }
    return hostFormat->createInstanceFromDescription (*description, sampleRate, blockSize, whyNot);
}

juce::AudioProcessor::BusesLayout layout (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (in);
    l.outputBuses.add (out);
    return l;
}
} // namespace t9vhosting
