// The LV2 entry point: two plug-ins, stereo and mono, around the same processor.
#include "plugin/lv2/Lv2Identity.h"
#include "plugin/lv2/Lv2Instance.h"

#include <cmath>
#include <cstring>
#include <new>

namespace
{
using Tessaro9V::lv2::Instance;

// The handle the host passes back is the Instance created by instantiate.
Instance* asInstance (LV2_Handle handle) noexcept { return static_cast<Instance*> (handle); }

// Non-finite sample rates and those outside 1 kHz to 1 MHz return null, which tells the host
// instantiation failed; a failed allocation also yields null through nothrow new.
template <int numChannels>
LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char*, const LV2_Feature* const* features)
{
    if (!std::isfinite (sampleRate) || sampleRate < 1000.0 || sampleRate > 1.0e6)
        return nullptr;
    return new (std::nothrow) Instance (numChannels, sampleRate, features);
}

void connectPort (LV2_Handle h, uint32_t port, void* data) { asInstance (h)->connectPort (port, data); }
void activate (LV2_Handle h) { asInstance (h)->activate(); }
void run (LV2_Handle h, uint32_t numFrames) { asInstance (h)->run (numFrames); }
void deactivate (LV2_Handle h) { asInstance (h)->deactivate(); }
void cleanup (LV2_Handle h) { delete asInstance (h); }

LV2_State_Status save (LV2_Handle h, LV2_State_Store_Function store, LV2_State_Handle handle, uint32_t,
                       const LV2_Feature* const*)
{
    return asInstance (h)->save (store, handle);
}

LV2_State_Status restore (LV2_Handle h, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle, uint32_t,
                          const LV2_Feature* const*)
{
    return asInstance (h)->restore (retrieve, handle);
}

// Only the state interface is offered; any other extension URI answers null.
const void* extensionData (const char* uri)
{
    static const LV2_State_Interface state{ save, restore };
    if (std::strcmp (uri, LV2_STATE__interface) == 0)
        return &state;
    return nullptr;
}

// Index 0 is the stereo plug-in and 1 the mono one; both share every callback and differ in URI
// and channel count.
const LV2_Descriptor descriptors[] = {
    { Tessaro9V::lv2::stereoUri, instantiate<2>, connectPort, activate, run, deactivate, cleanup, extensionData },
    { Tessaro9V::lv2::monoUri, instantiate<1>, connectPort, activate, run, deactivate, cleanup, extensionData },
};
} // namespace

// Hosts enumerate by increasing index until null, so any index from 2 up ends the list.
extern "C" __attribute__ ((visibility ("default"))) const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    return index < 2 ? &descriptors[index] : nullptr;
}
