/*
 * Builds the test model of what Audio Unit, AAX and RTAS hosts would be told, reading codes and
 * channel configurations from the identity table and parameters from a live processor. Each format
 * walks identity::channelConfigurations in table order, so entry i of a component or effect-type
 * list belongs to configuration i. AAX has two parameter lists: the product's, with the master
 * bypass first, and frameworkParameters, which models the framework's wrapper, where the bypass
 * takes the processor's bypass slot or is appended last. RTAS effect types reuse the AAX native
 * plug-in IDs. The functions share no state, and each call builds its values anew.
 */
#include "formats/HostFormatProfiles.h"

#include <limits>

namespace Tessaro9V::formats
{
namespace
{
// Only exactly one channel counts as mono, so any other count, including 0 or 6, reports stereo.
aax::StemFormat stemFor (int channels) noexcept
{
    return channels == 1 ? aax::StemFormat::mono : aax::StemFormat::stereo;
}
} // namespace

void runBlock (juce::AudioProcessor& processor, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
               bool hostBypassed)
{
    if (hostBypassed)
        processor.processBlockBypassed (buffer, midi);
    else
        processor.processBlock (buffer, midi);
}

//==============================================================================
namespace au
{
std::vector<ChannelInfo> supportedChannels()
{
    std::vector<ChannelInfo> list;
    for (const auto& c : identity::channelConfigurations)
        list.push_back ({ static_cast<int16_t> (c.inputs), static_cast<int16_t> (c.outputs) });
    return list;
}

int32_t initialise (int inputs, int outputs) noexcept
{
    // channelConfigurationIndex is negative for a pairing absent from the table, so such a pairing
    // gets formatNotSupportedError (-10868) and a listed one gets 0.
    return identity::channelConfigurationIndex (inputs, outputs) >= 0 ? 0 : formatNotSupportedError;
}

ComponentDescription viewDescription() noexcept
{
    return { fourCharCode ("auvw"), static_cast<uint32_t> (identity::pluginCode),
             static_cast<uint32_t> (identity::manufacturerCode) };
}

const char* cocoaViewFactoryName() noexcept { return identity::productName; }

std::array<juce::String, 3> entryPointNames()
{
    const juce::String prefix (identity::auExportPrefix);
    // With an export prefix P the names are PEntry, PFactory and PViewEntry, in that order.
    return { prefix + "Entry", prefix + "Factory", prefix + "ViewEntry" };
}

double latencySeconds (const juce::AudioProcessor& processor) noexcept
{
    // An unprepared processor reports a rate of 0, which gives 0 instead of a division by zero; 64
    // latency samples at 48000 Hz give about 0.00133 s.
    const double rate = processor.getSampleRate();
    return rate > 0.0 ? processor.getLatencySamples() / rate : 0.0;
}

double tailSeconds (const juce::AudioProcessor& processor) noexcept { return processor.getTailLengthSeconds(); }
} // namespace au

//==============================================================================
namespace aax
{
std::array<const char*, 2> effectNames() noexcept { return { identity::description, identity::productName }; }

juce::StringArray frameworkEffectNames (const juce::AudioProcessor& processor)
{
    // Because the product name goes in first, the case-sensitive removeDuplicates drops a later
    // equal alternate name, and the product name stays at index 0.
    auto names = processor.getAlternateDisplayNames();
    names.insert (0, identity::productName);
    names.removeDuplicates (false);
    return names;
}

std::vector<Component> components()
{
    std::vector<Component> list;
    // The loop index is stored as configurationIndex, so the list position and that field agree.
    for (int i = 0; i < identity::numChannelConfigurations; ++i)
    {
        const auto& c = identity::channelConfigurations[i];
        list.push_back ({ i,
                          c.inputs,
                          c.outputs,
                          { { Property::manufacturerId, identity::manufacturerCode },
                            { Property::productId, identity::pluginCode },
                            { Property::canBypass, identity::aaxCanBypass ? 1 : 0 },
                            { Property::inputStemFormat, static_cast<int64_t> (stemFor (c.inputs)) },
                            { Property::outputStemFormat, static_cast<int64_t> (stemFor (c.outputs)) },
                            { Property::nativePluginId, pluginId (c.inputs, c.outputs, false) },
                            { Property::audioSuitePluginId, pluginId (c.inputs, c.outputs, true) },
                            { Property::multiMonoSupport, identity::aaxMultiMono ? 1 : 0 } } });
    }
    return list;
}

juce::String masterBypassName (int maximumLength)
{
    // "Master Bypass" has 13 characters, so it is returned only when at least 13 fit; a limit of
    // 12 falls to "Mast Byp", 7 to "MstByp" and 5 to "MByp".
    if (maximumLength > 12)
        return "Master Bypass";
    if (maximumLength >= 8)
        return "Mast Byp";
    if (maximumLength >= 6)
        return "MstByp";
    return "MByp";
}

juce::String masterBypassValueText (bool on, int maximumLength)
{
    if (!on)
        return "Off";
    // "Bypassed" has 8 characters, so it needs a limit of at least 8.
    return maximumLength > 7 ? "Bypassed" : "Byp";
}

std::vector<Parameter> parameters (juce::AudioProcessor& processor)
{
    // The master bypass leads, with default 0; each processor parameter that follows takes its
    // index as ID.
    std::vector<Parameter> list{ { masterBypassId, masterBypassName (std::numeric_limits<int>::max()),
                                   masterBypassName (4), 0.0f, true } };
    const auto& all = processor.getParameters();
    for (int i = 0; i < all.size(); ++i)
    {
        // The full name is read and cut here by substring, so the product's 31- and 4-character
        // names can differ from what the parameter itself gives for getName (31) and getName (4).
        const auto name = all[i]->getName (1024);
        list.push_back (
            { juce::String (i), name.substring (0, 31), name.substring (0, 4), all[i]->getDefaultValue(), false });
    }
    return list;
}

namespace
{
// The parameter object the framework's AAX wrapper adds when the processor has no bypass
// parameter of its own.
std::unique_ptr<juce::AudioParameterBool> frameworkMasterBypass()
{
    return std::make_unique<juce::AudioParameterBool> (juce::ParameterID{ masterBypassId, 1 }, "Master Bypass", false);
}
} // namespace

std::vector<Parameter> frameworkParameters (juce::AudioProcessor& processor)
{
    std::vector<Parameter> list;
    auto* bypass = processor.getBypassParameter();
    const auto describe = [] (juce::AudioProcessorParameter& p, juce::String id, bool isBypass) {
        return Parameter{ std::move (id), p.getName (31), p.getName (4), p.getDefaultValue(), isBypass };
    };

    const auto& all = processor.getParameters();
    for (int i = 0; i < all.size(); ++i)
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (all[i]);
        // The bypass comparison runs before the ID lookup, so the processor's bypass reports
        // masterBypassId even if it has an ID of its own.
        const auto id = all[i] == bypass ? juce::String (masterBypassId)
                                         : (withId != nullptr ? withId->getParameterID() : juce::String (i));
        list.push_back (describe (*all[i], id, all[i] == bypass));
    }
    // The temporary bypass object lives only for the describe call, which copies its name and
    // default out.
    if (bypass == nullptr)
        list.push_back (describe (*frameworkMasterBypass(), masterBypassId, true));
    return list;
}
} // namespace aax

//==============================================================================
namespace rtas
{
juce::String name() { return juce::String (identity::productName) + "\n" + identity::description; }

ProcessGroup processGroup()
{
    return { identity::manufacturer, static_cast<uint32_t> (identity::manufacturerCode), name(), processGroupVersion };
}

std::vector<EffectType> effectTypes()
{
    std::vector<EffectType> list;
    for (int i = 0; i < identity::numChannelConfigurations; ++i)
    {
        const auto& c = identity::channelConfigurations[i];
        // The same IDs as the AAX native components: hosts take the two builds of one
        // configuration for the same plug-in.
        list.push_back ({ static_cast<uint32_t> (aax::pluginId (c.inputs, c.outputs, false)),
                          static_cast<uint32_t> (identity::pluginCode), category, name(), stemFor (c.inputs),
                          stemFor (c.outputs) });
    }
    return list;
}

std::vector<Control> controls (juce::AudioProcessor& processor)
{
    // The bypass control comes first and is automatable; parameter controls use the plain index as
    // their ID.
    std::vector<Control> list{ { bypassControlId, bypassControlNames, true, true, 0.0f } };
    const auto& all = processor.getParameters();
    for (int i = 0; i < all.size(); ++i)
        list.push_back ({ static_cast<uint32_t> (i), all[i]->getName (1024), false, all[i]->isAutomatable(),
                          all[i]->getDefaultValue() });
    return list;
}
} // namespace rtas
} // namespace Tessaro9V::formats
