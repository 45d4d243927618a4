// What the formats that cannot be built here (AU, AAX, RTAS) are told, beside what the
// framework's wrappers would tell where they differ, and the VST3 class identifiers
// derived from the VST2 unique ID.
#include "formats/HostFormatProfiles.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <pluginterfaces/vst/vsttypes.h>

#include <cstring>

using namespace Tessaro9V;
using namespace Tessaro9V::formats;

namespace
{
// Four-character codes reused as expected IDs across AU, AAX and RTAS; the mono configuration's
// plug-in IDs are these values plus one, as the loops below check with jcaa + i and jyaa + i.
constexpr uint32_t TsrA = 0x54737241, TQx4 = 0x54517834;
constexpr uint32_t jcaa = 0x6a636161, jyaa = 0x6a796161;

const uint8_t componentId[16] = { 0x56, 0x53, 0x54, 0x54, 0x51, 0x78, 0x34, 0x39,
                                  0x76, 0x2d, 0x32, 0x31, 0x30, 0x00, 0x00, 0x00 };
} // namespace

// Class IDs are sixteen bytes printed as 32 upper-case hex digits. In the derive case, three
// leading bytes are followed by the unique ID 0x01020304 in big-endian order and then nine name
// bytes, so the last three characters of the twelve-character name are dropped.
TEST (HostFormatProfiles, Vst3ClassIdsDeriveFromTheVst2UniqueId)
{
    EXPECT_EQ (classIds::toHex (classIds::component), "5653545451783439762D323130000000");
    // The controller ID differs from the component ID only in its third byte, so the host sees two
    // distinct classes derived from the same unique ID.
    EXPECT_EQ (classIds::toHex (classIds::controller), "5653455451783439762D323130000000");
    // Upper case folds to lower; the tenth name byte onwards plays no part.
    EXPECT_EQ (classIds::toHex (classIds::derive (0x01020304, "AbCdEfGhIjKl", false)),
               "56535401020304616263646566676869");
}

// AU accepts exactly two channel configurations, stereo then mono. initialise returns 0 for those
// and the same nonzero code for every other pair tried.
TEST (HostFormatProfiles, AudioUnit)
{
    const auto channels = au::supportedChannels();
    ASSERT_EQ (channels.size(), 2u);
    EXPECT_EQ (channels[0].inChannels, 2);
    EXPECT_EQ (channels[0].outChannels, 2);
    EXPECT_EQ (channels[1].inChannels, 1);
    EXPECT_EQ (channels[1].outChannels, 1);

    EXPECT_EQ (au::initialise (2, 2), 0);
    EXPECT_EQ (au::initialise (1, 1), 0);
    // The pairs cover mismatched widths in both directions, zero on one or both sides, six
    // channels and negative counts; each one must give the rejection value.
    for (const auto& [in, out] : { std::pair{ 1, 2 }, { 2, 1 }, { 0, 0 }, { 0, 2 }, { 6, 6 }, { -1, -1 } })
        EXPECT_EQ (au::initialise (in, out), -10868) << in << "/" << out;

    EXPECT_EQ (au::mainType, 0x61756678u); // 'aufx'
    EXPECT_EQ (au::componentVersion, 0x10002u);
    // The view description reuses the product and manufacturer codes as its subtype and
    // manufacturer, under its own view type.
    const auto view = au::viewDescription();
    EXPECT_EQ (view.type, 0x61757677u); // 'auvw'
    EXPECT_EQ (view.subType, TQx4);
    EXPECT_EQ (view.manufacturer, TsrA);
    EXPECT_STREQ (au::cocoaViewFactoryName(), "9V-210");
    const auto entries = au::entryPointNames();
    EXPECT_EQ (entries[0], "Tessaro9VAUEntry");
    EXPECT_EQ (entries[1], "Tessaro9VAUFactory");
    EXPECT_EQ (entries[2], "Tessaro9VAUViewEntry");

    // A default harness processor reports zero latency and zero tail, both in seconds.
    t9test::Harness h;
    EXPECT_EQ (au::latencySeconds (h.processor), 0.0);
    EXPECT_EQ (au::tailSeconds (h.processor), 0.0);
}

// AAX has two components, index 0 stereo and index 1 mono, each with eight properties in a fixed
// order. The comparison goes by position, so reordering the properties fails the test even when
// the values are the same.
TEST (HostFormatProfiles, AaxComponentsAndIds)
{
    EXPECT_EQ (aax::category, 0x41u);
    EXPECT_STREQ (aax::effectNames()[0], "Tessaro 9V-210");
    EXPECT_STREQ (aax::effectNames()[1], "9V-210");
    EXPECT_EQ (aax::packageVersion, 0x10002u);
    EXPECT_STREQ (identity::aaxIdentifier, "com.tessaro.9V-210");

    const auto components = aax::components();
    ASSERT_EQ (components.size(), 2u);
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE (i);
        const auto& c = components[static_cast<size_t> (i)];
        const int channels = i == 0 ? 2 : 1;
        const auto stem = static_cast<int64_t> (i == 0 ? aax::StemFormat::stereo : aax::StemFormat::mono);
        EXPECT_EQ (c.configurationIndex, i);
        EXPECT_EQ (c.inputs, channels);
        EXPECT_EQ (c.outputs, channels);
        using P = aax::Property;
        // Worked case for i = 1: channels 1, mono stem, native ID jcaa + 1 and AudioSuite ID jyaa
        // + 1, the same numbers the processor returns further down.
        const std::vector<std::pair<P, int64_t>> expected{
            { P::manufacturerId, TsrA },         { P::productId, TQx4 },        { P::canBypass, 1 },
            { P::inputStemFormat, stem },        { P::outputStemFormat, stem }, { P::nativePluginId, jcaa + i },
            { P::audioSuitePluginId, jyaa + i }, { P::multiMonoSupport, 0 },
        };
        ASSERT_EQ (c.properties.size(), expected.size());
        for (size_t k = 0; k < expected.size(); ++k)
        {
            EXPECT_EQ (c.properties[k].property, expected[k].first) << k;
            EXPECT_EQ (c.properties[k].value, expected[k].second) << k;
        }
    }

    // The processor answers the framework's AAX wrapper with the same IDs.
    T9v210AudioProcessor p;
    const auto stereo = juce::AudioChannelSet::stereo(), mono = juce::AudioChannelSet::mono();
    // The last argument selects the AudioSuite IDs: false gives the jcaa family and true the jyaa
    // family, each plus one for mono.
    EXPECT_EQ (static_cast<uint32_t> (p.getAAXPluginIDForMainBusConfig (stereo, stereo, false)), jcaa);
    EXPECT_EQ (static_cast<uint32_t> (p.getAAXPluginIDForMainBusConfig (mono, mono, false)), jcaa + 1);
    EXPECT_EQ (static_cast<uint32_t> (p.getAAXPluginIDForMainBusConfig (stereo, stereo, true)), jyaa);
    EXPECT_EQ (static_cast<uint32_t> (p.getAAXPluginIDForMainBusConfig (mono, mono, true)), jyaa + 1);

    // The framework's AAX wrapper names the effect by the plug-in name and the processor's
    // alternate display names only: the description does not come first.
    EXPECT_EQ (aax::frameworkEffectNames (p), juce::StringArray ("9V-210"));
}

TEST (HostFormatProfiles, AaxMasterBypassNamesAndParameters)
{
    // The master bypass name shrinks to fit the length the host allows: 1 to 5 give "MByp", 6 and
    // 7 give "MstByp", 8 to 12 give "Mast Byp", and 13 or more give the full name.
    const std::pair<int, const char*> names[] = {
        { 1, "MByp" },     { 4, "MByp" },      { 5, "MByp" },           { 6, "MstByp" },        { 7, "MstByp" },
        { 8, "Mast Byp" }, { 12, "Mast Byp" }, { 13, "Master Bypass" }, { 31, "Master Bypass" }
    };
    for (const auto& [length, name] : names)
        EXPECT_EQ (aax::masterBypassName (length), name) << length;
    // When not bypassed, the value text is "Off" at every length tried. When bypassed, it is "Byp"
    // below 8 and "Bypassed" at 8.
    for (const int length : { 3, 7, 8, 32 })
        EXPECT_EQ (aax::masterBypassValueText (false, length), "Off") << length;
    EXPECT_EQ (aax::masterBypassValueText (true, 3), "Byp");
    EXPECT_EQ (aax::masterBypassValueText (true, 7), "Byp");
    EXPECT_EQ (aax::masterBypassValueText (true, 8), "Bypassed");

    T9v210AudioProcessor p;
    const auto parameters = aax::parameters (p);
    // There are 18 entries: a master bypass first, then the processor's 17 parameters. Entry k + 1
    // carries ID "k", so index 12 has ID "11" and index 17 has ID "16".
    ASSERT_EQ (parameters.size(), 18u);
    EXPECT_EQ (parameters[0].id, "MasterBypassID");
    EXPECT_EQ (parameters[0].name, "Master Bypass");
    EXPECT_TRUE (parameters[0].isMasterBypass);
    EXPECT_EQ (parameters[0].defaultValue, 0.0f);
    EXPECT_EQ (parameters[1].id, "0");
    EXPECT_EQ (parameters[1].name, "Input gain");
    // The short name here is the first four characters of the name, as "Bypa" from "Bypass"
    // further down.
    EXPECT_EQ (parameters[1].shortName, "Inpu");
    EXPECT_EQ (parameters[1].defaultValue, 0.5f);
    EXPECT_EQ (parameters[14].name, "Highpass frequency");
    EXPECT_EQ (parameters[12].id, "11");
    EXPECT_EQ (parameters[12].defaultValue, 0.0f); // slopes report step 0 as their default
    EXPECT_EQ (parameters[17].id, "16");
    EXPECT_EQ (parameters[17].shortName, "Bypa");
    EXPECT_FALSE (parameters[17].isMasterBypass);

    // What the framework's wrapper would register instead: the parameters' own IDs, and the
    // plug-in's "Bypass" (the processor's bypass parameter) as its master bypass, in place.
    const auto framework = aax::frameworkParameters (p);
    // The framework variant has 17 entries. Instead of a leading extra bypass, the processor's own
    // bypass sits last, under the master bypass ID.
    ASSERT_EQ (framework.size(), 17u);
    EXPECT_EQ (framework[0].id, "Gain");
    EXPECT_EQ (framework[0].name, "Input gain");
    EXPECT_EQ (framework[0].shortName, "Inpu");
    EXPECT_EQ (framework[15].id, "HPOn");
    EXPECT_FALSE (framework[15].isMasterBypass);
    EXPECT_EQ (framework[16].id, "MasterBypassID");
    EXPECT_EQ (framework[16].name, "Bypass");
    EXPECT_EQ (framework[16].shortName, "Bypa");
    EXPECT_TRUE (framework[16].isMasterBypass);
    // The processor's bypass parameter renders 0 as "Off" and 1 as "On", unlike the AAX master
    // bypass text, which says "Bypassed" or "Byp".
    EXPECT_EQ (p.getBypassParameter()->getText (0.0f, 1024), "Off");
    EXPECT_EQ (p.getBypassParameter()->getText (1.0f, 1024), "On");
    // This ties the two lists together: framework entry i matches AAX entry i + 1 in name and
    // default, so only the IDs and the master bypass placement differ.
    for (size_t i = 0; i < 17; ++i)
    {
        EXPECT_EQ (framework[i].name, parameters[i + 1].name) << i;
        EXPECT_EQ (framework[i].defaultValue, parameters[i + 1].defaultValue) << i;
    }
}

TEST (HostFormatProfiles, RtasEffectTypesAndControls)
{
    // RTAS joins the short name and the long name with a newline, in that order.
    EXPECT_EQ (rtas::name(), "9V-210\nTessaro 9V-210");
    const auto group = rtas::processGroup();
    EXPECT_EQ (group.manufacturerName, "Tessaro");
    EXPECT_EQ (group.manufacturerId, TsrA);
    EXPECT_EQ (group.pluginNames, "9V-210\nTessaro 9V-210");
    EXPECT_EQ (group.version, 0x10002u);

    const auto types = rtas::effectTypes();
    const auto components = aax::components();
    ASSERT_EQ (types.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (types[i].typeId, jcaa + i);
        // Index 5 is where the native plug-in ID sits in the AAX property order checked above, so
        // this check depends on that order.
        EXPECT_EQ (static_cast<int64_t> (types[i].typeId), components[i].properties[5].value); // AAX native ID
        EXPECT_EQ (types[i].productId, TQx4);
        // 65 is 0x41, the same category value AAX uses.
        EXPECT_EQ (types[i].category, 65);
        EXPECT_EQ (types[i].names, "9V-210\nTessaro 9V-210");
        const auto stem = i == 0 ? aax::StemFormat::stereo : aax::StemFormat::mono;
        EXPECT_EQ (types[i].inputStem, stem);
        EXPECT_EQ (types[i].outputStem, stem);
    }

    T9v210AudioProcessor p;
    const auto controls = rtas::controls (p);
    // There are 18 controls, laid out like the AAX list. Index 0 is a master bypass with a fixed
    // code whose names give four lengths separated by newlines. The processor's own bypass comes
    // last and is not the master.
    ASSERT_EQ (controls.size(), 18u);
    EXPECT_EQ (controls[0].id, 0x62797061u); // 'bypa'
    EXPECT_EQ (controls[0].names, "Master Bypass\nMastrByp\nMByp\nByp");
    EXPECT_TRUE (controls[0].isMasterBypass);
    EXPECT_TRUE (controls[0].automatable);
    EXPECT_EQ (controls[0].defaultValue, 0.0f);
    EXPECT_EQ (controls[1].names, "Input gain");
    EXPECT_EQ (controls[17].names, "Bypass");
    EXPECT_FALSE (controls[17].isMasterBypass);
}

TEST (HostFormatProfiles, VersionInEveryFormat)
{
    // The same release appears as 102 for VST2, as 0x10002 for AU, AAX and RTAS, and as the string
    // "1.0.2".
    EXPECT_EQ (identity::vst2Version, 102);
    EXPECT_EQ (au::componentVersion, 0x10002u);
    EXPECT_EQ (aax::packageVersion, 0x10002u);
    EXPECT_EQ (rtas::processGroupVersion, 0x10002u);
    EXPECT_STREQ (identity::version, "1.0.2");
    // The VST3 SDK version string is the framework's SDK's, not the product's statement.
    EXPECT_STREQ (vst3::sdkVersion, "VST 3.6.0");
    // The fixed string is checked apart from kVstVersionString, which comes from the SDK header,
    // so changing the SDK affects only this second check.
    EXPECT_STREQ (vst3::frameworkSdkVersion, kVstVersionString);
}

// Runs for both stereo and mono, each with a harness whose layout must be accepted first.
TEST (HostFormatProfiles, HostBypassPassesTheInputThrough)
{
    for (const int channels : { 2, 1 })
    {
        t9test::Harness h (channels, channels);
        ASSERT_TRUE (h.layoutAccepted);
        juce::MidiBuffer midi;
        auto buffer = t9test::sineBuffer (channels, 512, 300.0, 48000.0, 0.5f);
        const auto input = buffer;
        // The last argument is the host's bypass flag; with it set, every sample must equal the
        // input exactly.
        runBlock (h.processor, buffer, midi, true);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (buffer.getSample (c, i), input.getSample (c, i));

        // Without the host's bypass the chain runs: the analog noise alone changes samples.
        runBlock (h.processor, buffer, midi, false);
        // Only channel 0 is scanned, stopping at the first difference. The buffer still holds the
        // bypassed copy of the input, so this compares the processed output with the original.
        bool changed = false;
        for (int i = 0; i < 512 && !changed; ++i)
            changed = buffer.getSample (0, i) != input.getSample (0, i);
        EXPECT_TRUE (changed);
    }
}
