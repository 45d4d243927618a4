#pragma once

#include <cstdint>

// Identity values compiled in from plugin/Identity.cmake (through juce_add_plugin).
namespace Tessaro9V::identity
{
#define T9V_STRINGIFY_TOKENS(x) #x
#define T9V_STRINGIFY(x) T9V_STRINGIFY_TOKENS (x)

inline constexpr const char* productName = JucePlugin_Name;
inline constexpr const char* description = JucePlugin_Desc;
inline constexpr const char* manufacturer = JucePlugin_Manufacturer;
inline constexpr const char* version = JucePlugin_VersionString;
inline constexpr int versionCode = JucePlugin_VersionCode;
// VST 2 hosts read the version as decimal digits: major x 100 + minor x 10 + patch (102).
inline constexpr int vst2Version =
    ((versionCode >> 16) & 0xff) * 100 + ((versionCode >> 8) & 0xff) * 10 + (versionCode & 0xff);
inline constexpr int manufacturerCode = JucePlugin_ManufacturerCode;
inline constexpr int pluginCode = JucePlugin_PluginCode;
inline constexpr const char* website = JucePlugin_ManufacturerWebsite;
inline constexpr const char* email = JucePlugin_ManufacturerEmail;
inline constexpr int vst2UniqueId = JucePlugin_VSTUniqueID;
inline constexpr int aaxCategory = JucePlugin_AAXCategory;
inline constexpr const char* aaxIdentifier = T9V_STRINGIFY (JucePlugin_AAXIdentifier);
inline constexpr const char* auExportPrefix = JucePlugin_AUExportPrefixQuoted;
inline constexpr bool isSynth = JucePlugin_IsSynth != 0;
inline constexpr bool wantsMidiInput = JucePlugin_WantsMidiInput != 0;
inline constexpr bool producesMidiOutput = JucePlugin_ProducesMidiOutput != 0;
inline constexpr bool aaxCanBypass = JucePlugin_AAXDisableBypass == 0;
inline constexpr bool aaxMultiMono = JucePlugin_AAXDisableMultiMono == 0;

// Four characters as one big-endian 32-bit code, as every format stores them.
constexpr uint32_t fourCharCode (const char (&code)[5]) noexcept
{
    return (static_cast<uint32_t> (static_cast<unsigned char> (code[0])) << 24) |
           (static_cast<uint32_t> (static_cast<unsigned char> (code[1])) << 16) |
           (static_cast<uint32_t> (static_cast<unsigned char> (code[2])) << 8) |
           static_cast<uint32_t> (static_cast<unsigned char> (code[3]));
}

// The channel configurations every format lists, in this order: index 0 stereo, 1 mono.
struct ChannelConfiguration
{
    int inputs, outputs;
};
inline constexpr ChannelConfiguration channelConfigurations[] = { { 2, 2 }, { 1, 1 } };
inline constexpr int numChannelConfigurations = 2;

// The index of a channel configuration in that list, or -1.
constexpr int channelConfigurationIndex (int inputs, int outputs) noexcept
{
    for (int i = 0; i < numChannelConfigurations; ++i)
        if (channelConfigurations[i].inputs == inputs && channelConfigurations[i].outputs == outputs)
            return i;
    return -1;
}

// The AAX plug-in IDs (native and AudioSuite) of a main-bus pairing: a base code plus the
// channel-configuration index; a pairing outside the list answers the base alone. The
// native IDs double as the RTAS effect-type IDs of the same configurations.
inline constexpr uint32_t aaxNativePluginIdBase = fourCharCode ("jcaa");
inline constexpr uint32_t aaxAudioSuitePluginIdBase = fourCharCode ("jyaa");
constexpr int32_t aaxPluginId (int inputs, int outputs, bool audioSuite) noexcept
{
    const auto index = channelConfigurationIndex (inputs, outputs);
    const auto base = audioSuite ? aaxAudioSuitePluginIdBase : aaxNativePluginIdBase;
    return static_cast<int32_t> (base + static_cast<uint32_t> (index < 0 ? 0 : index));
}
} // namespace Tessaro9V::identity
