// The built LV2 module driven through its C entry points as a host drives it: any block
// length, any sample rate, missing features and ports, bad port values and bad state.
#include <gtest/gtest.h>

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include "Lv2TestHost.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
// Ports 0 to 16 are the controls, 17 the level output, and audio starts at 18, inputs first: a
// stereo instance reads 18 and 19 and writes 20 and 21, a mono one reads 18 and writes 19.
constexpr uint32_t numControls = 17, levelPort = 17, firstAudioPort = 18;
constexpr uint32_t portGain = 0, portHiBoost = 3, portAnalog = 9, portLP = 10, portLPOn = 12, portEnabled = 16;
const std::string stereoUri = "https://www.tessaro-audio.com/plugins/9v210";
// save() expects the plug-in's one property under this key, with the atom String type.
const std::string stateKey = stereoUri + "#state";

// Looks the entry point up on every call and gives nullptr when the module or the symbol is
// missing, so a test fails on its assertion instead of crashing.
const LV2_Descriptor* descriptor (uint32_t index)
{
    const auto entry = t9vlv2test::entryPoint<LV2_Descriptor_Function> ("lv2_descriptor");
    return entry != nullptr ? entry (index) : nullptr;
}

// The host side: URIDs, block-length options, port buffers, state storage.
struct Host
{
    t9vlv2test::UridMap uridMap;
    // Announced as maxBlockLength; the block test runs up to 10000 frames, well past it.
    int32_t maxBlock = 64;
    std::vector<LV2_Options_Option> options;
    LV2_Feature optionsFeature{ LV2_OPTIONS__options, nullptr };
    // The null entry ends the list as LV2 requires; the pointers go into this object, which is why
    // Host, like its UridMap, cannot be copied.
    std::array<const LV2_Feature*, 3> features{ &uridMap.feature, &optionsFeature, nullptr };

    // The state a plug-in saved: key, type and bytes of the one property.
    struct Property
    {
        uint32_t key = 0, type = 0;
        std::string value;
    } stored;

    Host()
    {
        // Points at maxBlock rather than copying it, so the value read at instantiate time is
        // whatever maxBlock holds then.
        options.push_back ({ LV2_OPTIONS_INSTANCE, 0, urid (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t),
                             urid (LV2_ATOM__Int), &maxBlock });
        // The all-zero option ends the option list.
        options.push_back ({ LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr });
        // Set only after both push_backs, since a push_back may move the vector's storage.
        optionsFeature.data = options.data();
    }
    LV2_URID urid (const std::string& uri) { return uridMap.urid (uri); }
};

struct Plugin
{
    const LV2_Descriptor* d;
    LV2_Handle handle;
    // Index 0 is the stereo plug-in; any other index is treated as mono.
    uint32_t channels;
    std::array<float, numControls> controls{};
    float level = 0.0f;

    Plugin (uint32_t index, double rate, const LV2_Feature* const* features)
        : d (descriptor (index)), handle (d ? d->instantiate (d, rate, "/tmp", features) : nullptr),
          channels (index == 0 ? 2 : 1)
    {
        // Without an instance nothing is connected and the destructor skips cleanup; tests assert
        // on handle before using it.
        if (handle == nullptr)
            return;
        // A new instance's values: gains 0 dB, Link, EQ, Analog on, LP 20 kHz, slopes 12 dB/oct.
        controls = { 0, 0, 1, 0, 1, 0, 1, 1, 0, 1, 20000, 1, 0, 20, 1, 0, 1 };
        // The plug-in reads its ports from these floats, so a test changes a setting by writing
        // into controls before the next run.
        for (uint32_t i = 0; i < numControls; ++i)
            d->connect_port (handle, i, &controls[i]);
        d->connect_port (handle, levelPort, &level);
    }
    ~Plugin()
    {
        if (handle != nullptr)
            d->cleanup (handle);
    }
    // in and out need one vector per channel; input c goes to port firstAudioPort + c and output c
    // to firstAudioPort + channels + c, e.g. 19 and 21 for c = 1 in stereo.
    void connectAudio (std::vector<std::vector<float>>& in, std::vector<std::vector<float>>& out)
    {
        for (uint32_t c = 0; c < channels; ++c)
        {
            d->connect_port (handle, firstAudioPort + c, in[c].data());
            d->connect_port (handle, firstAudioPort + channels + c, out[c].data());
        }
    }
    const LV2_State_Interface* state() const
    {
        return static_cast<const LV2_State_Interface*> (d->extension_data (LV2_STATE__interface));
    }
    // Clears the slot first, so a save that stores nothing leaves key 0 and fails the checks
    // below.
    std::string save (Host& host)
    {
        host.stored = {};
        // A lambda without captures converts to the C callback type; each call overwrites the one
        // Property, so only the last stored value is kept.
        const auto store =
            [] (LV2_State_Handle h, uint32_t key, const void* value, size_t size, uint32_t type, uint32_t)
        {
            auto* p = static_cast<Host::Property*> (h);
            *p = { key, type, std::string (static_cast<const char*> (value), size) };
            return LV2_STATE_SUCCESS;
        };
        EXPECT_EQ (state()->save (handle, store, &host.stored, LV2_STATE_IS_POD, nullptr), LV2_STATE_SUCCESS);
        EXPECT_EQ (host.stored.key, host.urid (stateKey));
        EXPECT_EQ (host.stored.type, host.urid (LV2_ATOM__String));
        return host.stored.value;
    }
    LV2_State_Status restore (Host::Property& property)
    {
        // Hands back the bytes only for the Property's own key; any other key gets nullptr, as for
        // a property the session does not hold.
        const auto retrieve = [] (LV2_State_Handle h, uint32_t key, size_t* size, uint32_t* type,
                                  uint32_t* flags) -> const void*
        {
            auto* p = static_cast<Host::Property*> (h);
            if (key != p->key)
                return nullptr;
            *size = p->value.size();
            *type = p->type;
            *flags = LV2_STATE_IS_POD;
            return p->value.data();
        };
        return state()->restore (handle, retrieve, &property, 0, nullptr);
    }
};

// Uniform values in [-0.5, 0.5) from one seeded generator, channel after channel, so the same seed
// always gives the same buffers.
std::vector<std::vector<float>> noise (uint32_t channels, size_t frames, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> u (-0.5f, 0.5f);
    std::vector<std::vector<float>> buffers (channels, std::vector<float> (frames));
    for (auto& b : buffers)
        for (auto& x : b)
            x = u (rng);
    return buffers;
}

bool allFinite (const std::vector<std::vector<float>>& buffers)
{
    for (const auto& b : buffers)
        for (float x : b)
            if (!std::isfinite (x))
                return false;
    return true;
}
} // namespace

TEST (Lv2Module, ListsTheStereoAndTheMonoPlugInOnly)
{
    // dlerror() gives the loader's reason when the module did not open.
    ASSERT_NE (descriptor (0), nullptr) << dlerror();
    EXPECT_EQ (descriptor (0)->URI, stereoUri);
    ASSERT_NE (descriptor (1), nullptr);
    EXPECT_EQ (descriptor (1)->URI, stereoUri + "/mono");
    EXPECT_EQ (descriptor (2), nullptr);
    EXPECT_NE (descriptor (0)->extension_data (LV2_STATE__interface), nullptr);
    EXPECT_EQ (descriptor (0)->extension_data ("urn:nothing"), nullptr);
}

// Blocks of any length, longer than announced included, in place or not, with or without
// any feature: the neutral settings give the input back, the host's bypass exactly.
TEST (Lv2Module, RunsAnyBlockLengthWithOrWithoutFeatures)
{
    Host host;
    // An empty feature list, tested alongside a null list pointer.
    const LV2_Feature* none[] = { nullptr };
    for (uint32_t index : { 0u, 1u })
        for (const LV2_Feature* const* features :
             std::array<const LV2_Feature* const*, 3>{ host.features.data(), none, nullptr })
            for (bool inPlace : { false, true })
            {
                Plugin p (index, 48000.0, features);
                ASSERT_NE (p.handle, nullptr);
                // With Analog and EQ off, the remaining new-instance values leave the signal
                // unchanged within 1e-6.
                p.controls[portAnalog] = 0.0f;
                p.controls[7] = 0.0f; // EQ off
                p.d->activate (p.handle);
                // Zero frames must do nothing; 10000 is far beyond the announced 64.
                for (uint32_t frames : { 0u, 1u, 64u, 1000u, 10000u })
                {
                    // One frame more than the block is allocated; the extra one must stay
                    // untouched.
                    auto in = noise (p.channels, frames + 1, frames);
                    auto out =
                        inPlace ? in
                                : std::vector<std::vector<float>> (p.channels, std::vector<float> (frames + 1, 9.0f));
                    p.connectAudio (in, out);
                    const auto original = in;
                    p.d->run (p.handle, frames);
                    for (uint32_t c = 0; c < p.channels; ++c)
                    {
                        for (uint32_t i = 0; i < frames; ++i)
                        {
                            ASSERT_NEAR (out[c][i], original[c][i], 1e-6f) << "frames " << frames << ", channel " << c;
                        }
                        if (!inPlace)
                        {
                            EXPECT_EQ (out[c][frames], 9.0f) << "wrote past the block";
                        }
                    }
                }
                // Disabled with +24 dB of gain: the bypass must ignore the gain and give the input
                // back bit for bit.
                p.controls[portEnabled] = 0.0f;
                p.controls[portGain] = 24.0f;
                auto in = noise (p.channels, 300, 7);
                auto out = inPlace ? in : std::vector<std::vector<float>> (p.channels, std::vector<float> (300));
                const auto original = in;
                p.connectAudio (in, out);
                p.d->run (p.handle, 300);
                EXPECT_EQ (out, original) << "bypass";
                p.d->deactivate (p.handle);
            }
}

TEST (Lv2Module, RefusesUnusableSampleRatesAndRunsFrom8To384kHz)
{
    Host host;
    // Each of these rates must make instantiate refuse and return nullptr.
    for (double rate :
         { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
        EXPECT_EQ (descriptor (0)->instantiate (descriptor (0), rate, "/tmp", host.features.data()), nullptr) << rate;

    for (double rate : { 8000.0, 22050.0, 44100.0, 96000.0, 192000.0, 384000.0 })
        for (uint32_t index : { 0u, 1u })
        {
            Plugin p (index, rate, host.features.data());
            ASSERT_NE (p.handle, nullptr) << rate;
            // Gains at +24 and large values elsewhere, so an unstable filter at the lowest or
            // highest rate would show as non-finite samples.
            p.controls = { 24, 24, 1, 100, 2, 100, 2, 1, 1, 1, 20000, 4, 1, 20000, 4, 1, 1 };
            p.d->activate (p.handle);
            // A tenth of a second at each rate: 800 frames at 8 kHz, 38400 at 384 kHz.
            auto in = noise (p.channels, static_cast<size_t> (rate / 10), 3);
            auto out = in;
            p.connectAudio (in, out);
            p.d->run (p.handle, static_cast<uint32_t> (rate / 10));
            EXPECT_TRUE (allFinite (out)) << rate;
            // The level meter must stay finite and inside -120 to +30.
            EXPECT_TRUE (std::isfinite (p.level) && p.level >= -120.0f && p.level <= 30.0f) << p.level;
        }
}

// Unconnected ports and values no host should send: the plug-in keeps running on finite
// values (NaN leaves a control as it was; the rest is clamped to the port's range).
TEST (Lv2Module, SurvivesMissingPortsAndBadValues)
{
    Host host;
    {
        Plugin p (0, 48000.0, host.features.data());
        // Every port of the stereo instance left unconnected, then a port number past them all.
        for (uint32_t port = 0; port < 22; ++port)
            p.d->connect_port (p.handle, port, nullptr);
        p.d->connect_port (p.handle, 99, nullptr);
        p.d->activate (p.handle);
        // A run with no port connected at all must return without touching memory.
        p.d->run (p.handle, 512);
        std::vector<float> out (512, 5.0f);
        // Port 20 is the first output; its input, port 18, is still unconnected.
        p.d->connect_port (p.handle, firstAudioPort + 2, out.data());
        p.d->run (p.handle, 512);
        EXPECT_EQ (out, std::vector<float> (512, 0.0f)) << "an output without its input stays silent";
    }
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          1e30f,
                          -1e30f,
                          -3.0f };
    for (float value : bad)
    {
        Plugin p (0, 48000.0, host.features.data());
        p.d->activate (p.handle);
        // Every control, the enable switch included, gets the same bad value.
        p.controls.fill (value);
        auto in = noise (2, 4096, 11);
        auto out = in;
        p.connectAudio (in, out);
        for (int block = 0; block < 4; ++block)
            p.d->run (p.handle, 1024);
        EXPECT_TRUE (allFinite (out)) << value;
        EXPECT_TRUE (std::isfinite (p.level)) << value;
    }
}

// A session: the state saved, restored into a new instance with the host's ports as they
// were, gives the same document; values that ports cannot show exactly stay exact.
TEST (Lv2Module, StateRestoresEveryValueExactly)
{
    Host host;
    Plugin first (0, 48000.0, host.features.data());
    first.d->activate (first.handle);
    // Values that are not whole steps of their ports.
    first.controls[portGain] = -13.37f;
    first.controls[portHiBoost] = 24.35f;
    first.controls[portLP] = 4321.5f;
    first.controls[portLPOn] = 1.0f;
    // A zero-frame run lets the plug-in take in the new port values before the save.
    first.d->run (first.handle, 0);
    const auto saved = first.save (host);
    // The saved state is the XML document with this root element.
    ASSERT_NE (saved.find ("QVA9V210SETTINGS"), std::string::npos) << saved;
    // The stored string counts its terminating NUL.
    ASSERT_EQ (saved.back(), '\0');

    // A document written elsewhere (another host, the panel) with a gain between two port
    // steps: the host's port shows the nearest value, and must not pull it away.
    const std::string exact = "<QVA9V210SETTINGS Version=\"1.0.2\" Gain=\"0.116000004\" HiBoost=\"0.030000001\"/>";
    for (const auto& document : { saved, exact })
    {
        Plugin second (0, 48000.0, host.features.data());
        // Built by hand, as a host would hand back a stored property.
        Host::Property property{ host.urid (stateKey), host.urid (LV2_ATOM__String), document };
        ASSERT_EQ (second.restore (property), LV2_STATE_SUCCESS);
        const auto restored = second.save (host);
        // The host's ports, as it stored them with the session (or as the plug-in showed them).
        second.controls = first.controls;
        if (document == exact)
        {
            // The gain port spans -24 to +24 dB, so 0.116000004 maps to about -18.43 dB; HiBoost
            // 0.030000001 shows as 3.0000001 on its port.
            second.controls[portGain] = 0.116000004f * 48.0f - 24.0f;
            second.controls[portHiBoost] = 3.0000001f;
            second.controls[portLP] = 20000.0f;
            second.controls[portLPOn] = 0.0f;
        }
        // The ports are set before activating and running, so the plug-in sees these port values,
        // which must not change the restored document.
        second.d->activate (second.handle);
        second.d->run (second.handle, 64);
        EXPECT_EQ (second.save (host), restored);
        if (document == saved)
        {
            EXPECT_EQ (restored, saved);
        }
        else
        {
            // The gain keeps its full digits from the document instead of the port's rounded
            // value.
            EXPECT_NE (restored.find ("Gain=\"0.116000004"), std::string::npos) << restored;
        }
    }
}

TEST (Lv2Module, BadStateChangesNothing)
{
    Host host;
    // The mono instance at 44.1 kHz, with a gain set so the saved state is not all defaults.
    Plugin p (1, 44100.0, host.features.data());
    p.controls[portGain] = 7.0f;
    p.d->activate (p.handle);
    p.d->run (p.handle, 16);
    const auto before = p.save (host);
    const uint32_t key = host.urid (stateKey), text = host.urid (LV2_ATOM__String);
    Host::Property bad[] = {
        { key, text, "" },
        { key, text, std::string ("\0\0\0", 3) },
        { key, text, "not xml at all" },
        { key, text, "<OTHER Gain=\"1\"/>" },
        { key, text, std::string (100000, '<') },
        { key, host.urid (LV2_ATOM__Int), "<QVA9V210SETTINGS Gain=\"0.9\"/>" },
        { host.urid ("urn:other"), text, "<QVA9V210SETTINGS Gain=\"0.9\"/>" },
    };
    for (auto& property : bad)
    {
        const auto status = p.restore (property);
        // Either status is accepted; what matters is that the saved state stays as it was.
        EXPECT_TRUE (status == LV2_STATE_SUCCESS || status == LV2_STATE_ERR_BAD_TYPE) << status;
        EXPECT_EQ (p.save (host), before) << property.value.substr (0, 40);
    }
    // Another version's document: only the attribute names matter.
    Host::Property other{ key, text, "<qva9v210settings Version=\"0.9\" Output=\"0.25\" Unknown=\"3\"/>" };
    EXPECT_EQ (p.restore (other), LV2_STATE_SUCCESS);
    // A lower-case root element and an unknown attribute are still read.
    EXPECT_NE (p.save (host).find ("Output=\"0.25\""), std::string::npos);

    // Without features there is no URID map, so restore must report the missing feature.
    Plugin noMap (0, 48000.0, nullptr);
    Host::Property any{ key, text, before };
    EXPECT_EQ (noMap.restore (any), LV2_STATE_ERR_NO_FEATURE);
}
