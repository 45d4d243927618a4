#pragma once

#include "plugin/lv2/Lv2Ports.h"
#include "processor/T9v210AudioProcessor.h"

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <array>
#include <memory>

namespace Tessaro9V::lv2
{
// One LV2 plug-in instance around one processor: the host's ports in, the processor's
// audio and level out. Ports carry the parameters; the state document keeps them exact.
class Instance
{
public:
    Instance (int numChannels, double sampleRate, const LV2_Feature* const* features);

    void connectPort (uint32_t port, void* data) noexcept;
    void activate();
    void run (uint32_t numFrames) noexcept;
    void deactivate();

    LV2_State_Status save (LV2_State_Store_Function store, LV2_State_Handle handle);
    LV2_State_Status restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

    T9v210AudioProcessor& getProcessor() noexcept { return *processor; }

    // The largest block handed to the processor at once; longer runs go in pieces.
    int getMaxBlock() const noexcept { return maxBlock; }

private:
    void applyControlPorts() noexcept;
    void rememberProcessorValues() noexcept;

    const int numChannels;
    const double sampleRate;
    int maxBlock = 4096;
    int nominalBlock = 0;
    LV2_URID_Map* map = nullptr;
    LV2_URID stateKey = 0, stringType = 0;

    std::unique_ptr<T9v210AudioProcessor> processor;
    std::array<const float*, kNumParameters> controls{};
    // The last port value applied to (or shown by) each parameter: a port changes the
    // processor only when the host changes it.
    std::array<float, kNumParameters> lastPortValue{};
    float* level = nullptr;
    std::array<const float*, 2> inputs{};
    std::array<float*, 2> outputs{};
    bool active = false;
    juce::MidiBuffer midi;
};
} // namespace Tessaro9V::lv2
