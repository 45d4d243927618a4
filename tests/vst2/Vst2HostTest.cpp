// The built VST 2.4 module as a host sees it: loaded with dlopen, created through
// VSTPluginMain and driven through the effect record and its dispatcher only.
#include "tools/hosting/Vst2Module.h"
#include "tools/hosting/XDisplay.h"
#include "plugin/vst2/NullPointerGuards.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <random>

using namespace t9vvst2;

// The interface's documented record sizes on a 64-bit system: an edit of the declaration
// that moves a field shows here before any host does.
static_assert (sizeof (void*) != 8 || sizeof (AEffect) == 192);
// On builds where pointers are not 8 bytes the condition is true at once, so these offsets are
// checked only on 64-bit systems.
static_assert (sizeof (void*) != 8 || offsetof (AEffect, object) == 96);
static_assert (sizeof (void*) != 8 || offsetof (AEffect, uniqueID) == 112);
static_assert (sizeof (void*) != 8 || offsetof (AEffect, processReplacing) == 120);
// These sizes are checked on every pointer width.
static_assert (sizeof (VstPinProperties) == 128);
static_assert (sizeof (VstSpeakerProperties) == 112);
static_assert (sizeof (VstTimeInfo) == 88);
static_assert (sizeof (ERect) == 8);
// Opcode numbers are pinned too, since host and plug-in agree on them only by value.
static_assert (effProcessEvents == 25 && effCanDo == 51 && effGetNumMidiOutputChannels == 79);
static_assert (audioMasterGetTime == 7 && audioMasterCanDo == 37 && audioMasterGetInputSpeakerArrangement == 49);

namespace
{
// These counts match the effect record checked below; bypass is the last parameter, index 16 of
// 17.
constexpr int numParameters = 17;
constexpr int numPrograms = 11;
constexpr int bypassIndex = 16;
// Used by the chunk test as one of the parameters changed before comparing chunks.
constexpr int analogIndex = 9;

// Loaded once on first use and shared by every test in the process; each test still creates its
// own instance from it.
const Module& plugin()
{
    static const Module module (T9V_VST2_MODULE);
    return module;
}

// Deterministic for a given seed: channels buffers of frames samples, uniform between -0.5 and
// 0.5.
std::vector<std::vector<float>> noise (int channels, int frames, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> level (-0.5f, 0.5f);
    std::vector<std::vector<float>> buffers (static_cast<size_t> (channels),
                                             std::vector<float> (static_cast<size_t> (frames)));
    for (auto& channel : buffers)
        for (auto& sample : channel)
            sample = level (generator);
    return buffers;
}

bool allFinite (const std::vector<std::vector<float>>& buffers)
{
    for (const auto& channel : buffers)
        for (const auto sample : channel)
            if (!std::isfinite (sample))
                return false;
    return true;
}

// A failed load or a null effect record ends the test in SetUp, so test bodies may dereference the
// instance freely.
class Vst2Plugin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (plugin().loaded()) << plugin().error();
        instance = std::make_unique<Instance> (plugin());
        ASSERT_NE (instance->effect(), nullptr);
    }

    std::unique_ptr<Instance> instance;
};
} // namespace

TEST_F (Vst2Plugin, EffectRecord)
{
    const auto& e = *instance->effect();
    EXPECT_EQ (e.magic, fourCC ("VstP"));
    EXPECT_EQ (e.uniqueID, fourCC ("TQx4"));
    EXPECT_EQ (e.version, 102);
    EXPECT_EQ (e.numPrograms, numPrograms);
    EXPECT_EQ (e.numParams, numParameters);
    EXPECT_EQ (e.numInputs, 2);
    EXPECT_EQ (e.numOutputs, 2);
    EXPECT_EQ (e.initialDelay, 0);
    // Editor, replacing, programs as chunks, no sound in stop; nothing else (no synth,
    // no double precision).
    EXPECT_EQ (e.flags, (1 << 0) | (1 << 4) | (1 << 5) | (1 << 9));
    EXPECT_NE (e.processReplacing, nullptr);
    EXPECT_NE (e.setParameter, nullptr);
    EXPECT_NE (e.getParameter, nullptr);
}

TEST_F (Vst2Plugin, NamesVersionAndCategory)
{
    EXPECT_EQ (instance->text (effGetEffectName), "9V-210");
    EXPECT_EQ (instance->text (effGetProductString), "9V-210");
    EXPECT_EQ (instance->text (effGetVendorString), "Tessaro");
    // The vendor version matches the record's version field, and 2400 is the interface version 2.4
    // in its usual integer form.
    EXPECT_EQ (instance->dispatch (effGetVendorVersion), 102);
    EXPECT_EQ (instance->dispatch (effGetPlugCategory), kPlugCategEffect);
    EXPECT_EQ (instance->dispatch (effGetVstVersion), 2400);
    EXPECT_EQ (instance->dispatch (effGetTailSize), 0);
    EXPECT_EQ (instance->dispatch (effIdentify), fourCC ("NvEf"));

    // Names are copied with at most 64 bytes: a canary after them stays as it was.
    for (const VstInt32 opcode :
         std::initializer_list<VstInt32>{ effGetEffectName, effGetProductString, effGetVendorString })
    {
        // Eighty bytes filled with '#' leave room to see an overrun: strnlen stops at 65, so a
        // name with no terminator inside 64 bytes fails, and every byte after the terminator must
        // still be '#'. For "9V-210", bytes 7 to 79 are checked.
        std::array<char, 80> buffer;
        buffer.fill ('#');
        instance->dispatch (opcode, 0, 0, buffer.data());
        const auto length = strnlen (buffer.data(), 65);
        EXPECT_LT (length, 65u);
        for (size_t i = length + 1; i < buffer.size(); ++i)
            EXPECT_EQ (buffer[i], '#') << "opcode " << opcode << " byte " << i;
    }
}

// The usual convention: 1 for yes, -1 for a definite no, 0 for an unknown query. Matching is
// case-sensitive, so "Bypass" answers 0 while "bypass" answers 1.
TEST_F (Vst2Plugin, CapabilityTable)
{
    struct Row
    {
        const char* query;
        int64_t answer;
    };
    const Row rows[] = {
        { "receiveVstEvents", -1 },
        { "receiveVstMidiEvent", -1 },
        { "receiveVstMidiEvents", -1 },
        { "sendVstEvents", -1 },
        { "sendVstMidiEvent", -1 },
        { "sendVstMidiEvents", -1 },
        { "receiveVstTimeInfo", 1 },
        { "conformsToWindowRules", 1 },
        { "bypass", 1 },
        { "openCloseAnyThread", -1 },
        // Anything else: 0, including what other plug-ins of the framework answer.
        { "supportsViewDpiScaling", 0 },
        { "hasCockosExtensions", 0 },
        { "MPE", 0 },
        { "offline", 0 },
        { "Bypass", 0 },
        { "", 0 },
    };
    for (const auto& row : rows)
        EXPECT_EQ (instance->canDo (row.query), row.answer) << row.query;

    // The view-as-configuration query answers 0xBEEF0000 (compared as 32 bits, as hosts do).
    EXPECT_EQ (static_cast<uint32_t> (instance->canDo ("hasCockosViewAsConfig")), 0xbeef0000u);
    // A null query string also answers 0.
    EXPECT_EQ (instance->dispatch (effCanDo, 0, 0, nullptr), 0);
}

TEST_F (Vst2Plugin, VendorRequestHandsOutTheVst3ComponentId)
{
    // The VST3 component class identifier: 'V' 'S' 'T', the unique ID, "9v-210" padded.
    const std::array<uint8_t, 16> expected = { 0x56, 0x53, 0x54, 0x54, 0x51, 0x78, 0x34, 0x39,
                                               0x76, 0x2D, 0x32, 0x31, 0x30, 0x00, 0x00, 0x00 };
    for (const auto* first : { "stCA", "stCa" })
    {
        // Twenty bytes prefilled with 0xEE: exactly the first 16 must be overwritten, and byte 16
        // must keep its fill.
        std::array<uint8_t, 20> buffer;
        buffer.fill (0xEE);
        // Both spellings of the index are accepted and must give the same identifier.
        const VstInt32 index = first[3] == 'A' ? fourCC ("stCA") : fourCC ("stCa");
        EXPECT_EQ (instance->dispatch (effVendorSpecific, index, fourCC ("FUID"), buffer.data()), 1) << first;
        EXPECT_TRUE (std::equal (expected.begin(), expected.end(), buffer.begin())) << first;
        EXPECT_EQ (buffer[16], 0xEE) << "wrote past 16 bytes";
    }

    // A wrong value tag or a wrong index must answer 0 and leave the zeroed buffer alone; a null
    // buffer must also answer 0.
    std::array<uint8_t, 16> untouched{};
    EXPECT_EQ (instance->dispatch (effVendorSpecific, fourCC ("stCA"), fourCC ("FUIX"), untouched.data()), 0);
    EXPECT_EQ (instance->dispatch (effVendorSpecific, fourCC ("xxxx"), fourCC ("FUID"), untouched.data()), 0);
    EXPECT_EQ (untouched, (std::array<uint8_t, 16>{}));
    EXPECT_EQ (instance->dispatch (effVendorSpecific, fourCC ("stCA"), fourCC ("FUID"), nullptr), 0);
}

TEST_F (Vst2Plugin, ParametersAndPrograms)
{
    EXPECT_EQ (instance->text (effGetParamName, 0), "Input gain");
    EXPECT_EQ (instance->text (effGetParamName, bypassIndex), "Bypass");
    for (int i = 0; i < numParameters; ++i)
    {
        EXPECT_FALSE (instance->text (effGetParamName, i).empty()) << i;
        // Every parameter, bypass included, reports itself automatable.
        EXPECT_EQ (instance->dispatch (effCanBeAutomated, i), 1) << i;
    }

    const char* programNames[numPrograms] = { "Default",
                                              "BASS- Overdrive And Fat",
                                              "DRUMS- Beefy Drum Room",
                                              "DRUMS- Snare Overdrive",
                                              "DRUMS- Use me on every channel",
                                              "FILTER-  Automated LPF and HPF",
                                              "GUITAR- Overdrive",
                                              "KEYS- Tb 303 Overdrive",
                                              "MIX- Master Mix",
                                              "VOCALS- Overdriven Telephone",
                                              "VOCALS- Warm" };
    // Each name is compared against its first 24 bytes, so "DRUMS- Use me on every channel", 30
    // bytes long, must come back as "DRUMS- Use me on every c".
    for (int i = 0; i < numPrograms; ++i)
    {
        char name[64] = {};
        EXPECT_EQ (instance->dispatch (effGetProgramNameIndexed, i, 0, name), 1) << i;
        // Program names travel with at most 24 bytes in this interface.
        EXPECT_EQ (std::string (name), std::string (programNames[i]).substr (0, 24));
    }

    EXPECT_EQ (instance->dispatch (effGetProgram), 0);
    // The program number travels in the value argument, not the index.
    instance->dispatch (effSetProgram, 0, 6);
    EXPECT_EQ (instance->dispatch (effGetProgram), 6);
    EXPECT_EQ (instance->text (effGetProgramName), "GUITAR- Overdrive");
    // Program 6 turns the low-pass filter on (index 12).
    EXPECT_EQ (instance->getParameter (12), 1.0f);
}

TEST_F (Vst2Plugin, ChunkIsTheStateDocumentAndRoundTripsByteForByte)
{
    // The chunk is "VC2!", a 4-byte text length, the text, and one trailing zero byte, so its size
    // is length + 9; a 100-byte text gives a 109-byte chunk. The minimum size is asserted before
    // any header bytes are read.
    const auto original = instance->chunk();
    ASSERT_GE (original.size(), 9u);
    EXPECT_EQ (std::memcmp (original.data(), "VC2!", 4), 0);
    uint32_t length = 0;
    std::memcpy (&length, original.data() + 4, 4); // little-endian on this platform
    EXPECT_EQ (length + 9u, original.size());
    // The text runs from byte 8 up to, but not including, the trailing zero.
    const std::string text (original.begin() + 8, original.end() - 1);
    EXPECT_EQ (text.rfind ("<QVA9V210SETTINGS Version=\"1.0.2\"", 0), 0u) << text;
    EXPECT_EQ (original.back(), 0);

    instance->setParameter (0, 0.8f);
    instance->setParameter (3, 0.25f);
    instance->setParameter (analogIndex, 0.0f);
    const auto changed = instance->chunk();
    EXPECT_NE (changed, original);

    // Restoring the first chunk brings back identical bytes, and parameter 0 returns to its
    // earlier value of 0.5.
    instance->setChunk (original.data(), static_cast<VstIntPtr> (original.size()));
    EXPECT_EQ (instance->chunk(), original);
    EXPECT_FLOAT_EQ (instance->getParameter (0), 0.5f);

    instance->setChunk (changed.data(), static_cast<VstIntPtr> (changed.size()));
    EXPECT_EQ (instance->chunk(), changed);

    // A second instance takes the chunk over exactly.
    Instance other (plugin());
    // A brand-new instance reproduces the same bytes, so nothing outside the chunk affects what it
    // writes.
    other.setChunk (changed.data(), static_cast<VstIntPtr> (changed.size()));
    EXPECT_EQ (other.chunk(), changed);
}

TEST_F (Vst2Plugin, BadChunksChangeNothing)
{
    instance->setParameter (0, 0.7f);
    // Taken after setting parameter 0 to 0.7, so a bad chunk that fell back to defaults would also
    // show as a difference.
    const auto before = instance->chunk();

    std::mt19937 generator (210);
    std::vector<uint8_t> garbage (300);
    for (auto& byte : garbage)
        byte = static_cast<uint8_t> (generator());
    std::vector<uint8_t> wrongTag = before;
    const std::string tag = "QVA9V210SETTINGS";
    // Changing the first letter of the root tag keeps the chunk well-formed apart from its tag.
    const auto at = std::search (wrongTag.begin(), wrongTag.end(), tag.begin(), tag.end());
    ASSERT_NE (at, wrongTag.end());
    *at = 'X';

    struct Case
    {
        const char* what;
        const void* data;
        VstIntPtr size;
    };
    const Case cases[] = {
        { "garbage", garbage.data(), static_cast<VstIntPtr> (garbage.size()) },
        { "zero size", before.data(), 0 },
        { "negative size", before.data(), -5 },
        { "null data", nullptr, 100 },
        { "cut to the header", before.data(), 8 },
        { "another tag", wrongTag.data(), static_cast<VstIntPtr> (wrongTag.size()) },
    };
    // Every bad chunk must leave the state byte-for-byte as it was, each case starting from the
    // unchanged state.
    for (const auto& c : cases)
    {
        instance->setChunk (c.data, c.size);
        EXPECT_EQ (instance->chunk(), before) << c.what;
    }
}

TEST_F (Vst2Plugin, HostBypassPassesTheInputThrough)
{
    // The bypass state travels in the value argument, and the call answers 1 whether bypass is
    // being turned on or off.
    EXPECT_EQ (instance->dispatch (effSetBypass, 0, 1), 1);
    instance->start (48000.0, 256);
    for (int block = 0; block < 4; ++block)
    {
        const auto input = noise (2, 256, 7u + static_cast<unsigned> (block));
        auto buffers = input;
        // Alternating between in-place and separate buffers; in both, bypassed output must equal
        // the input exactly.
        instance->process (buffers, block % 2 == 0);
        EXPECT_EQ (buffers, input) << "block " << block;
    }

    EXPECT_EQ (instance->dispatch (effSetBypass, 0, 0), 1);
    const auto input = noise (2, 256, 99u);
    auto buffers = input;
    instance->process (buffers);
    // With bypass off the same kind of input is changed, which shows that the identity above came
    // from the bypass.
    EXPECT_NE (buffers, input);
    instance->stop();
}

TEST_F (Vst2Plugin, OddBlockSizesAndBadArguments)
{
    // The announced maximum is 128 frames, while later blocks reach 4096.
    instance->start (44100.0, 128);
    // Empty blocks, and blocks larger than announced, both in place and separate.
    for (const int frames : { 0, 1, 128, 1000, 4096 })
        for (const bool inPlace : { true, false })
        {
            auto buffers = noise (2, frames, static_cast<unsigned> (frames));
            instance->process (buffers, inPlace);
            EXPECT_TRUE (allFinite (buffers)) << frames;
        }

    // Null and repeated channel pointers, with blocks longer than announced after them.
    for (const int frames : { 64, 1000, 4096 })
    {
        // The blocks here are called directly with aliased or missing channel pointers, so only
        // the left channel's data is checked for finite values.
        auto buffers = noise (2, frames, 5u);
        auto* left = buffers[0].data();
        float* nullInputs[2] = { nullptr, left };
        float* nullOutputs[2] = { left, nullptr };
        float* sameOutputs[2] = { left, left };
        instance->effect()->processReplacing (instance->effect(), nullInputs, nullOutputs, frames);
        instance->effect()->processReplacing (instance->effect(), nullInputs, sameOutputs, frames);
        EXPECT_TRUE (allFinite (buffers)) << frames;
    }
    // Arrays themselves null: the call must simply return.
    instance->effect()->processReplacing (instance->effect(), nullptr, nullptr, 256);

    // Null pointers: refused where an answer would be written through them; elsewhere
    // (names copied nowhere, an arrangement left as it is) merely harmless.
    for (const auto& guard : nullPointerGuards)
        EXPECT_EQ (instance->dispatch (guard.opcode, 0, 0, nullptr), 0) << "opcode " << guard.opcode;
    // These must refuse a null pointer with 0.
    for (const VstInt32 opcode : std::initializer_list<VstInt32>{ effCanDo, effVendorSpecific, effProcessEvents })
        EXPECT_EQ (instance->dispatch (opcode, 0, 0, nullptr), 0) << "opcode " << opcode;
    // Only the absence of a crash is checked here; return values may vary.
    for (const VstInt32 opcode : std::initializer_list<VstInt32>{
             effSetSpeakerArrangement, effGetEffectName, effGetVendorString, effGetProductString, effGetParamName,
             effGetParamLabel, effGetParamDisplay, effGetProgramName, effGetProgramNameIndexed, effSetProgramName,
             effGetParameterProperties })
        instance->dispatch (opcode, 0, 0, nullptr);

    // Indices out of range are ignored.
    const float gain = instance->getParameter (0);
    // Out-of-range indices read as 0, have empty names and are not automatable; writing them must
    // leave real parameters alone, which the check after both loops confirms for parameter 0.
    for (const int index : { -1, numParameters, 1000 })
    {
        instance->setParameter (index, 0.9f);
        EXPECT_EQ (instance->getParameter (index), 0.0f);
        EXPECT_EQ (instance->text (effGetParamName, index), "");
        EXPECT_EQ (instance->dispatch (effCanBeAutomated, index), 0);
    }
    // Out-of-range programs give no name, leave the buffer empty, and setting one keeps program 0
    // current.
    for (const int index : { -1, numPrograms, 99 })
    {
        char name[64] = {};
        EXPECT_EQ (instance->dispatch (effGetProgramNameIndexed, index, 0, name), 0);
        EXPECT_STREQ (name, "");
        instance->dispatch (effSetProgram, 0, index);
        EXPECT_EQ (instance->dispatch (effGetProgram), 0);
    }
    EXPECT_EQ (instance->getParameter (0), gain);
    // Opcodes the plug-in does not know answer 0.
    for (const VstInt32 opcode : { -1, 9, 80, 1000 })
        EXPECT_EQ (instance->dispatch (opcode, 0, 0, nullptr), 0);
    instance->stop();
}

TEST (Vst2Host, RefusedHostsGetNoInstance)
{
    ASSERT_TRUE (plugin().loaded()) << plugin().error();
    // A null host callback yields no effect record.
    EXPECT_EQ (plugin().entryPoint() (nullptr), nullptr);
    // A host that answers 0 to everything (interface version 0 included) is not a VST 2 host.
    const audioMasterCallback silentHost = [] (AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float) -> VstIntPtr
    { return 0; };
    EXPECT_EQ (plugin().entryPoint() (silentHost), nullptr);
}

TEST (Vst2Host, DrivesAPeerPlugin)
{
    // Proves this host's own interface declaration against a module built elsewhere.
    const Module peer (T9V_VST2_PEER);
    // Skipped rather than failed when the peer module is not present.
    if (!peer.loaded())
        GTEST_SKIP() << "peer plug-in not installed: " << peer.error();
    Instance instance (peer);
    ASSERT_NE (instance.effect(), nullptr);
    EXPECT_EQ (instance.effect()->magic, fourCC ("VstP"));
    EXPECT_EQ (instance.text (effGetEffectName), T9V_VST2_PEER_NAME);
    EXPECT_GT (instance.effect()->numParams, 0);
    EXPECT_FALSE (instance.text (effGetParamName, 0).empty());
    instance.start (48000.0, 256);
    auto buffers = noise (instance.effect()->numInputs, 256, 3u);
    // One buffer set serves as both input and output, so it is widened to the larger channel
    // count; any added channels start at zero.
    buffers.resize (static_cast<size_t> (std::max (instance.effect()->numInputs, instance.effect()->numOutputs)),
                    std::vector<float> (256));
    instance.process (buffers);
    EXPECT_TRUE (allFinite (buffers));
    instance.stop();
}

//==============================================================================
// The editor in a real X window (run under Xvfb).
TEST (Vst2Editor, OpensInAHostWindowAndCloses)
{
    ASSERT_TRUE (plugin().loaded()) << plugin().error();
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        GTEST_SKIP() << "no X display";
    // Installed before any plug-in window exists.
    t9vhosting::installNonFatalXErrorHandler();

    // Three rounds check that the editor can be opened and closed repeatedly within one loaded
    // module.
    for (int round = 0; round < 3; ++round)
    {
        Instance instance (plugin());
        ASSERT_NE (instance.effect(), nullptr);
        instance.start (48000.0, 256);

        // The plug-in writes a pointer to its own rectangle into rect, so only the pointer is
        // passed in.
        ERect* rect = nullptr;
        ASSERT_NE (instance.dispatch (effEditGetRect, 0, 0, &rect), 0);
        ASSERT_NE (rect, nullptr);
        EXPECT_EQ (rect->right - rect->left, 300);
        EXPECT_EQ (rect->bottom - rect->top, 525);

        // The parent window matches the 300 by 525 rectangle and is mapped and synced before the
        // plug-in attaches to it.
        const Window parent = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 300, 525, 0, 0, 0);
        XMapWindow (display, parent);
        XSync (display, False);
        // The X window id is passed in the pointer argument.
        EXPECT_EQ (instance.dispatch (effEditOpen, 0, 0, reinterpret_cast<void*> (parent)), 1);

        // Idle calls and audio blocks alternate, as in a running host, while the editor comes up.
        for (int i = 0; i < 20; ++i)
        {
            instance.dispatch (effEditIdle);
            auto buffers = noise (2, 256, static_cast<unsigned> (i));
            instance.process (buffers);
        }
        // The plug-in's window is now a child of ours.
        Window root = 0, parentOfParent = 0, *children = nullptr;
        unsigned int numChildren = 0;
        XSync (display, False);
        // The plug-in's window must be a child of the parent window by now.
        ASSERT_NE (XQueryTree (display, parent, &root, &parentOfParent, &children, &numChildren), 0);
        EXPECT_GE (numChildren, 1u);
        // The child list is allocated by Xlib and must be freed by the caller.
        if (children != nullptr)
            XFree (children);

        // The editor is closed and given one more idle call before the parent is destroyed, so the
        // plug-in's window is gone before its parent.
        instance.dispatch (effEditClose);
        instance.dispatch (effEditIdle);
        instance.stop();
        XDestroyWindow (display, parent);
        XSync (display, False);
    }
    XCloseDisplay (display);
}
