// The module's VST 2.4 entry point. The framework's VST wrapper is compiled here (instead of
// its own translation unit) behind a thin front that presents the plug-in's capability
// table and vendor version, refuses the null arguments that the wrapper would write
// through, and keeps odd channel pointers away from its processing. Everything else goes to
// the wrapper unchanged.
#include "plugin/PluginIdentity.h"

// The effect record's version field: the version as VST 2 hosts read it.
#define JucePlugin_VSTChunkStructureVersion (::Tessaro9V::identity::vst2Version)

// The framework's own entry point keeps its body but loses its name: the module exports
// only ours (see exports.map), so every host goes through the front.
#define VSTPluginMain t9vFrameworkVSTPluginMain
#include <juce_audio_plugin_client/juce_audio_plugin_client_VST2.cpp>
#undef VSTPluginMain

#include <algorithm>
#include <cstring>

namespace Vst2
{
#include "plugin/vst2/NullPointerGuards.h"
} // namespace Vst2

namespace
{
struct CapabilityAnswer
{
    const char* query;
    Vst2::VstIntPtr answer;
};

// What the plug-in says it can do; any other query answers 0 (does not know).
constexpr CapabilityAnswer capabilities[] = {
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
    { "hasCockosViewAsConfig", static_cast<int32> (0xbeef0000) },
};

Vst2::VstIntPtr canDo (const char* query) noexcept
{
    if (query == nullptr)
        return 0;
    for (const auto& capability : capabilities)
        if (std::strcmp (query, capability.query) == 0)
            return capability.answer;
    return 0;
}

Vst2::VstIntPtr frontDispatcher (Vst2::AEffect* effect, Vst2::VstInt32 opcode, Vst2::VstInt32 index,
                                 Vst2::VstIntPtr value, void* ptr, float opt)
{
    if (opcode == Vst2::effCanDo)
        return canDo (static_cast<const char*> (ptr));
    if (opcode == Vst2::effGetVendorVersion)
        return Tessaro9V::identity::vst2Version;
    if (Vst2::refusesNullPointer (opcode, value, ptr))
        return 0;
    return JuceVSTWrapper::dispatcherCB (effect, opcode, index, value, ptr, opt);
}

// The wrapper copes with a null or repeated output pointer by working in scratch channels
// of twice the announced block size, which it keeps: a longer block later overruns them.
// The front never lets it see such pointers: it processes through distinct buffers of its
// own instead, in slices (a null input reads as silence, a null output is dropped).
constexpr int maxChannels = 2;
constexpr int sliceFrames = 512;

template <typename Sample>
bool plainChannels (Sample** inputs, Sample** outputs, int numInputs, int numOutputs) noexcept
{
    for (int i = 0; i < numInputs; ++i)
        if (inputs[i] == nullptr)
            return false;
    for (int i = 0; i < numOutputs; ++i)
        if (outputs[i] == nullptr || std::find (outputs, outputs + i, outputs[i]) != outputs + i)
            return false;
    return true;
}

template <typename Sample, typename Process>
void frontProcess (Vst2::AEffect* effect, Sample** inputs, Sample** outputs, Vst2::VstInt32 frames,
                   Process process) noexcept
{
    if (frames <= 0 || inputs == nullptr || outputs == nullptr)
        return;
    const int numInputs = std::min (effect->numInputs, maxChannels);
    const int numOutputs = std::min (effect->numOutputs, maxChannels);
    if (plainChannels (inputs, outputs, numInputs, numOutputs))
    {
        process (effect, inputs, outputs, frames);
        return;
    }

    thread_local Sample silence[sliceFrames] = {};
    thread_local Sample scratch[maxChannels][sliceFrames];
    for (Vst2::VstInt32 offset = 0; offset < frames; offset += sliceFrames)
    {
        const auto count = std::min<Vst2::VstInt32> (sliceFrames, frames - offset);
        Sample* in[maxChannels] = {};
        Sample* out[maxChannels] = {};
        for (int i = 0; i < numInputs; ++i)
            in[i] = inputs[i] != nullptr ? inputs[i] + offset : silence;
        for (int i = 0; i < numOutputs; ++i)
            out[i] = scratch[i];
        process (effect, in, out, count);
        for (int i = 0; i < numOutputs; ++i)
            if (outputs[i] != nullptr)
                std::copy (scratch[i], scratch[i] + count, outputs[i] + offset);
    }
}

void frontProcessReplacing (Vst2::AEffect* effect, float** inputs, float** outputs, Vst2::VstInt32 frames)
{
    frontProcess (effect, inputs, outputs, frames, JuceVSTWrapper::processReplacingCB);
}

void frontProcessDoubleReplacing (Vst2::AEffect* effect, double** inputs, double** outputs, Vst2::VstInt32 frames)
{
    frontProcess (effect, inputs, outputs, frames, JuceVSTWrapper::processDoubleReplacingCB);
}
} // namespace

extern "C" __attribute__ ((visibility ("default"))) Vst2::AEffect* VSTPluginMain (Vst2::audioMasterCallback host);

extern "C" __attribute__ ((visibility ("default"))) Vst2::AEffect* VSTPluginMain (Vst2::audioMasterCallback host)
{
    // The wrapper asks the host for its version before anything else: it needs a host.
    if (host == nullptr)
        return nullptr;

    auto* effect = t9vFrameworkVSTPluginMain (host);
    if (effect != nullptr)
    {
        effect->dispatcher = frontDispatcher;
        effect->processReplacing = frontProcessReplacing;
        effect->processDoubleReplacing = frontProcessDoubleReplacing;
    }
    return effect;
}
