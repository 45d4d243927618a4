#pragma once

#include "plugin/ClassIdentifiers.h"
#include "plugin/PluginIdentity.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdint>
#include <vector>

// A model of what hosts of the formats that cannot be built here (Audio Unit, AAX, RTAS)
// would be told about the plug-in, drawn from the identity table and the processor. It is
// test code, not part of the plug-in: the VST3 and VST 2.4 modules are built and checked
// as hosts load them, so they are not modelled here.
//
// Each value is what the product presents. Where the framework's own wrapper (JUCE 7.0.5,
// read from its sources) would present something else in a real SDK build, the
// framework's value is recorded beside it (the `framework...` names), so that a test can
// assert both and a difference stays visible:
// - AAX: the effect's names, and the parameter list (IDs taken from the parameters' own
//   IDs, the master bypass in the processor's list or appended last, names cut by the
//   framework's parameter objects);
// - RTAS: the framework has no RTAS wrapper at all, so nothing of it ships;
// - VST3: the SDK version string is the framework's SDK's (checked on the built module).
// The framework's Audio Unit wrapper is not part of the framework's Linux package, so the
// AU rows are the product's statement and could not be held against the wrapper here.
namespace Tessaro9V::formats
{
using identity::fourCharCode;

// Host bypass, in every format: the processor's processBlockBypassed instead of its
// processing (the framework's default passes the input through unchanged).
void runBlock (juce::AudioProcessor& processor, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
               bool hostBypassed);

//==============================================================================
namespace au
{
inline constexpr int32_t formatNotSupportedError = -10868;
inline constexpr uint32_t mainType = fourCharCode ("aufx"); // an effect unit
inline constexpr uint32_t componentVersion = static_cast<uint32_t> (identity::versionCode);

struct ChannelInfo
{
    int16_t inChannels, outChannels;
};
std::vector<ChannelInfo> supportedChannels();

// The answer to an initialisation with this pairing: 0, or formatNotSupportedError.
int32_t initialise (int inputs, int outputs) noexcept;

struct ComponentDescription
{
    uint32_t type, subType, manufacturer;
};
ComponentDescription viewDescription() noexcept;
const char* cocoaViewFactoryName() noexcept;
// The three entry points, named from the export prefix.
std::array<juce::String, 3> entryPointNames();

// Latency in seconds (latency samples over the sample rate) and the tail time.
double latencySeconds (const juce::AudioProcessor& processor) noexcept;
double tailSeconds (const juce::AudioProcessor& processor) noexcept;
} // namespace au

//==============================================================================
namespace vst3
{
// The SDK version string in the class descriptions: the product's statement, and what the
// framework's wrapper compiles in (from the SDK it bundles).
inline constexpr const char* sdkVersion = "VST 3.6.0";
inline constexpr const char* frameworkSdkVersion = "VST 3.7.2";
} // namespace vst3

//==============================================================================
namespace aax
{
inline constexpr uint32_t category = static_cast<uint32_t> (identity::aaxCategory);
inline constexpr uint32_t nativeIdBase = identity::aaxNativePluginIdBase;
inline constexpr uint32_t audioSuiteIdBase = identity::aaxAudioSuitePluginIdBase;
inline constexpr uint32_t packageVersion = static_cast<uint32_t> (identity::versionCode);

// Description names, longest first.
std::array<const char*, 2> effectNames() noexcept;
// The framework's: the plug-in name, then the processor's alternate display names, without
// repeats.
juce::StringArray frameworkEffectNames (const juce::AudioProcessor& processor);

// The plug-in IDs of a main-bus pairing, as the processor gives them to the wrapper.
inline int32_t pluginId (int inputs, int outputs, bool audioSuite) noexcept
{
    return identity::aaxPluginId (inputs, outputs, audioSuite);
}

enum class StemFormat
{
    mono,
    stereo
};

enum class Property
{
    manufacturerId,
    productId,
    canBypass,
    inputStemFormat,
    outputStemFormat,
    nativePluginId,
    audioSuitePluginId,
    multiMonoSupport
};

struct PropertyValue
{
    Property property;
    int64_t value; // codes, 0/1 for booleans, StemFormat as its enumerator value
};

struct Component
{
    int configurationIndex, inputs, outputs;
    std::vector<PropertyValue> properties; // in declaration order
};
std::vector<Component> components();

// The master bypass parameter that the wrapper puts before the processor's own.
inline constexpr const char* masterBypassId = "MasterBypassID";
juce::String masterBypassName (int maximumLength);
juce::String masterBypassValueText (bool on, int maximumLength);

struct Parameter
{
    juce::String id, name, shortName;
    float defaultValue;
    bool isMasterBypass;
};
std::vector<Parameter> parameters (juce::AudioProcessor& processor);
// The framework's: one per processor parameter in index order, IDs from the parameters'
// own IDs (the index for parameters without one), names cut by the parameter to 31 and 4
// characters; the processor's bypass parameter, if it has one, becomes the master bypass
// in its place, else the wrapper's own "Master Bypass" is appended last.
std::vector<Parameter> frameworkParameters (juce::AudioProcessor& processor);
} // namespace aax

//==============================================================================
namespace rtas
{
// JUCE 7 has no RTAS wrapper: these rows are the product's statement only.
inline constexpr bool frameworkHasWrapper = false;

inline constexpr int32_t category = identity::aaxCategory; // the same flags as AAX
inline constexpr uint32_t bypassControlId = fourCharCode ("bypa");
inline constexpr const char* bypassControlNames = "Master Bypass\nMastrByp\nMByp\nByp";
inline constexpr uint32_t processGroupVersion = static_cast<uint32_t> (identity::versionCode);

// The plug-in name, a line feed, the description.
juce::String name();

struct ProcessGroup
{
    juce::String manufacturerName;
    uint32_t manufacturerId;
    juce::String pluginNames;
    uint32_t version;
};
ProcessGroup processGroup();

struct EffectType
{
    uint32_t typeId, productId;
    int32_t category;
    juce::String names;
    aax::StemFormat inputStem, outputStem;
};
std::vector<EffectType> effectTypes();

struct Control
{
    uint32_t id; // the master bypass's code, or the parameter index
    juce::String names;
    bool isMasterBypass, automatable;
    float defaultValue;
};
// The master bypass first, then one control per processor parameter in index order.
std::vector<Control> controls (juce::AudioProcessor& processor);
} // namespace rtas
} // namespace Tessaro9V::formats
