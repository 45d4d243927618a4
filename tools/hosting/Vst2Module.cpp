/*
 * Loads a VST2 module's shared library and its entry point, then drives one effect instance
 * through the plug-in's dispatcher. The instance is opened on creation, closed on destruction,
 * started and stopped around processing, and can read or write its state chunk. Load failures are
 * kept as a message rather than thrown. The host callback answers a few queries and counts
 * automation calls per instance.
 */
#include "Vst2Module.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

namespace t9vvst2
{
namespace
{
// The instance being created: its callback arrives before the effect record exists.
thread_local Instance* instanceBeingCreated = nullptr;
} // namespace

Module::Module (const std::string& path)
{
    // RTLD_NOW resolves every symbol at load, so an unresolved one fails here with dlerror's
    // reason rather than later in the middle of a call.
    handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        const char* reason = dlerror();
        message = reason != nullptr ? reason : "dlopen failed";
        return;
    }
    entry = reinterpret_cast<Entry> (dlsym (handle, "VSTPluginMain"));
    if (entry == nullptr)
        entry = reinterpret_cast<Entry> (dlsym (handle, "main"));
    if (entry == nullptr)
        message = "no VSTPluginMain or main";
}

Module::~Module()
{
    if (handle != nullptr)
        dlclose (handle);
}

Instance::Instance (const Module& module)
{
    // The plug-in may call back during the entry point, before its effect record exists or carries
    // user. The thread-local lets the callback find this instance then, and it is cleared straight
    // after.
    instanceBeingCreated = this;
    aeffect = module.entryPoint() (&Instance::hostCallback);
    instanceBeingCreated = nullptr;
    if (aeffect != nullptr)
    {
        // user is set before effOpen so that every later callback maps to this instance.
        aeffect->user = this;
        dispatch (effOpen);
    }
}

Instance::~Instance()
{
    if (aeffect != nullptr)
        dispatch (effClose);
}

VstIntPtr Instance::hostCallback (AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float)
{
    auto* self =
        effect != nullptr && effect->user != nullptr ? static_cast<Instance*> (effect->user) : instanceBeingCreated;
    switch (opcode)
    {
        case audioMasterVersion:
            return kVstVersion;
        case audioMasterAutomate:
            // Calls with a negative parameter index are not counted.
            if (self != nullptr && index >= 0)
                ++self->automateCalls;
            return 0;
        case audioMasterGetCurrentProcessLevel:
            return kVstProcessLevelUser;
        default:
            return 0;
    }
}

VstIntPtr Instance::dispatch (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) const
{
    return aeffect->dispatcher (aeffect, opcode, index, value, ptr, opt);
}

std::string Instance::text (VstInt32 opcode, VstInt32 index) const
{
    // Generous and zeroed, as hosts allocate these buffers.
    char buffer[256] = {};
    // strnlen stops the copy at 256 bytes even if the plug-in writes no terminator.
    dispatch (opcode, index, 0, buffer);
    return std::string (buffer, strnlen (buffer, sizeof buffer));
}

VstIntPtr Instance::canDo (const char* query) const { return dispatch (effCanDo, 0, 0, const_cast<char*> (query)); }

void Instance::start (double sampleRate, int blockSize) const
{
    dispatch (effSetSampleRate, 0, 0, nullptr, static_cast<float> (sampleRate));
    dispatch (effSetBlockSize, 0, blockSize);
    // The rate and block size are set before the effect is switched on with effMainsChanged 1.
    dispatch (effMainsChanged, 0, 1);
}

void Instance::stop() const { dispatch (effMainsChanged, 0, 0); }

void Instance::process (std::vector<std::vector<float>>& channels, bool inPlace) const
{
    std::vector<float*> inputs, outputs;
    std::vector<std::vector<float>> separate;
    if (!inPlace)
        separate.resize (channels.size());
    for (size_t c = 0; c < channels.size(); ++c)
    {
        inputs.push_back (channels[c].data());
        if (inPlace)
            outputs.push_back (channels[c].data());
        else
        {
            // Out of place, each output is a zeroed buffer the size of its input, and these
            // buffers replace channels after the call.
            separate[c].assign (channels[c].size(), 0.0f);
            outputs.push_back (separate[c].data());
        }
    }
    // The frame count comes from the first channel; with no channels it is zero.
    const auto frames = channels.empty() ? 0 : static_cast<VstInt32> (channels[0].size());
    aeffect->processReplacing (aeffect, inputs.data(), outputs.data(), frames);
    if (!inPlace)
        channels = std::move (separate);
}

std::vector<uint8_t> Instance::chunk() const
{
    void* data = nullptr;
    const auto size = dispatch (effGetChunk, 0, 0, &data);
    if (data == nullptr || size <= 0)
        return {};
    const auto* bytes = static_cast<const uint8_t*> (data);
    // The chunk's bytes are copied into the returned vector.
    return { bytes, bytes + size };
}

void Instance::setChunk (const void* data, VstIntPtr size) const
{
    dispatch (effSetChunk, 0, size, const_cast<void*> (data));
}
} // namespace t9vvst2
