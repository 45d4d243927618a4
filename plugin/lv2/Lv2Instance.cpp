/*
 * Adapts the processor to the LV2 calls. The constructor reads the URID map and block-size options
 * and configures the processor. connectPort records the host's buffers, activate prepares the
 * processor, and run feeds changed control ports in, processes the audio in pieces and reports the
 * level. lastPortValue is shared by applyControlPorts and rememberProcessorValues, so a port is
 * applied only when its value changes. save and restore move the processor's state container to
 * and from one string property, and both need the URID map; run before activate, or after
 * deactivate, writes silence.
 */
#include "plugin/lv2/Lv2Instance.h"

#include "plugin/lv2/Lv2Identity.h"
#include "plugin/lv2/Lv2Features.h"
#include "processor/StateDocument.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Tessaro9V::lv2
{
namespace
{
// Blocks beyond this are processed in pieces of this size; hosts that announce no
// maximum get it as the prepared size.
constexpr int defaultMaxBlock = 4096;
// Option values are clamped to 0 through 65536, and 0 counts as not announced.
constexpr int largestPreparedBlock = 1 << 16;

// Any option that is not one 32-bit Atom Int reads as 0, which the constructor treats as absent.
int intOption (const LV2_Options_Option& option, LV2_URID intType) noexcept
{
    if (option.type == intType && option.size == sizeof (int32_t) && option.value != nullptr)
        return *static_cast<const int32_t*> (option.value);
    return 0;
}
} // namespace

Instance::Instance (int channels, double rate, const LV2_Feature* const* features)
    : numChannels (channels), sampleRate (rate)
{
    map = static_cast<LV2_URID_Map*> (const_cast<void*> (findFeature (features, LV2_URID__map)));
    if (map != nullptr)
    {
        stateKey = map->map (map->handle, stateKeyUri);
        stringType = map->map (map->handle, LV2_ATOM__String);

        const auto* options = static_cast<const LV2_Options_Option*> (findFeature (features, LV2_OPTIONS__options));
        const LV2_URID intType = map->map (map->handle, LV2_ATOM__Int);
        const LV2_URID maxKey = map->map (map->handle, LV2_BUF_SIZE__maxBlockLength);
        const LV2_URID nominalKey = map->map (map->handle, LV2_BUF_SIZE__nominalBlockLength);
        // The options array ends at an entry with key 0; a host without the options feature skips
        // this loop.
        for (auto o = options; o != nullptr && o->key != 0; ++o)
        {
            if (o->key == maxKey)
                maxBlock = std::clamp (intOption (*o, intType), 0, largestPreparedBlock);
            else if (o->key == nominalKey)
                nominalBlock = std::clamp (intOption (*o, intType), 0, largestPreparedBlock);
        }
    }
    // Without a usable maximum, the larger of 4096 and the nominal length is prepared: a nominal
    // 8192 with no maximum gives 8192.
    if (maxBlock <= 0)
        maxBlock = std::max (defaultMaxBlock, nominalBlock);

    processor = std::make_unique<T9v210AudioProcessor>();
    processor->setPlayConfigDetails (numChannels, numChannels, sampleRate, maxBlock);
    // NaN never compares equal, so the first run applies every connected control port.
    lastPortValue.fill (std::numeric_limits<float>::quiet_NaN());
}

// Audio ports follow the inputs-then-outputs order: in stereo, port 20 is audio 2, which is output
// 0; indices beyond the outputs are ignored.
void Instance::connectPort (uint32_t port, void* data) noexcept
{
    if (port < static_cast<uint32_t> (kNumParameters))
        controls[port] = static_cast<const float*> (data);
    else if (port == static_cast<uint32_t> (levelPort))
        level = static_cast<float*> (data);
    else if (port >= static_cast<uint32_t> (firstAudioPort))
    {
        const auto audio = port - static_cast<uint32_t> (firstAudioPort);
        const auto channels = static_cast<uint32_t> (numChannels);
        if (audio < channels)
            inputs[audio] = static_cast<const float*> (data);
        else if (audio < 2 * channels)
            outputs[audio - channels] = static_cast<float*> (data);
    }
}

void Instance::activate()
{
    // The level's smoothing follows the block the host usually runs.
    const int announced = nominalBlock > 0 ? std::min (nominalBlock, maxBlock) : maxBlock;
    processor->setPlayConfigDetails (numChannels, numChannels, sampleRate, maxBlock);
    processor->prepareToPlay (sampleRate, announced);
    active = true;
}

void Instance::deactivate()
{
    // Cleared first, so run writes silence from here on.
    active = false;
    processor->releaseResources();
}

void Instance::applyControlPorts() noexcept
{
    for (int i = 0; i < kNumParameters; ++i)
    {
        const float* port = controls[static_cast<size_t> (i)];
        if (port == nullptr)
            continue;
        const float value = *port;
        auto& last = lastPortValue[static_cast<size_t> (i)];
        // NaN port values and values unchanged since the last apply are skipped, so parameter
        // values set by restore or elsewhere are not overwritten every block.
        if (std::isnan (value) || value == last)
            continue;
        last = value;
        const float current = processor->getParameter (i);
        const float normalised = normalisedFromPort (i, value, current);
        processor->setParameter (i, normalised);
    }
}

void Instance::rememberProcessorValues() noexcept
{
    for (int i = 0; i < kNumParameters; ++i)
        lastPortValue[static_cast<size_t> (i)] = portFromNormalised (i, processor->getParameter (i));
}

void Instance::run (uint32_t numFrames) noexcept
{
    applyControlPorts();

    // Frame counts above the int range are clamped.
    const auto n =
        static_cast<int> (std::min<uint32_t> (numFrames, static_cast<uint32_t> (std::numeric_limits<int>::max())));
    bool connected = true;
    for (int c = 0; c < numChannels; ++c)
        connected =
            connected && inputs[static_cast<size_t> (c)] != nullptr && outputs[static_cast<size_t> (c)] != nullptr;

    if (!connected || !active)
    {
        // Nothing safe to process: what can be written stays silent.
        for (int c = 0; c < numChannels; ++c)
            if (auto* out = outputs[static_cast<size_t> (c)])
                std::fill (out, out + n, 0.0f);
        if (level != nullptr)
            *level = levelFloorDb;
        return;
    }

    // The processor works in place: bring the input to the output buffers first.
    for (int c = 0; c < numChannels; ++c)
    {
        const auto ch = static_cast<size_t> (c);
        // Skipped when the host processes in place; memmove also tolerates overlapping buffers.
        if (inputs[ch] != outputs[ch])
            std::memmove (outputs[ch], inputs[ch], static_cast<size_t> (n) * sizeof (float));
    }

    int done = 0;
    // Runs at least once, so a zero-length block still reaches the processor; 10000 frames with a
    // maxBlock of 4096 go as 4096, 4096 and 1808.
    do
    {
        const int length = std::min (n - done, maxBlock);
        // Two entries cover the stereo plug-in; mono uses only the first.
        float* pieces[2] = {};
        for (int c = 0; c < numChannels; ++c)
            pieces[c] = outputs[static_cast<size_t> (c)] + done;
        juce::AudioBuffer<float> view (pieces, numChannels, length);
        processor->processBlock (view, midi);
        done += length;
    } while (done < n);

    if (level != nullptr)
        *level = levelPortFromLinear (processor->meterLevel.load (std::memory_order_relaxed));
}

LV2_State_Status Instance::save (LV2_State_Store_Function store, LV2_State_Handle handle)
{
    if (map == nullptr)
        return LV2_STATE_ERR_NO_FEATURE;
    juce::MemoryBlock container;
    processor->getStateInformation (container);
    // Fewer than nine bytes cannot hold the eight-byte header and the terminating zero.
    if (container.getSize() < 9)
        return LV2_STATE_ERR_UNKNOWN;
    // The document's text, with the container's terminating zero.
    const auto* text = static_cast<const char*> (container.getData()) + 8;
    // The stored size includes the terminating zero, as LV2 atom strings expect.
    return store (handle, stateKey, text, container.getSize() - 8, stringType,
                  LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status Instance::restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle)
{
    if (map == nullptr)
        return LV2_STATE_ERR_NO_FEATURE;
    size_t size = 0;
    uint32_t type = 0, flags = 0;
    const void* value = retrieve (handle, stateKey, &size, &type, &flags);
    if (value == nullptr)
        return LV2_STATE_SUCCESS; // a preset of port values only
    if (type != stringType)
        return LV2_STATE_ERR_BAD_TYPE;

    // The string, up to its terminator, back in the container the processor reads.
    const auto* text = static_cast<const char*> (value);
    // The text ends at the first zero, or at size when none appears; the bound keeps header, text
    // and zero within an int32 size.
    const auto length = static_cast<size_t> (std::find (text, text + size, '\0') - text);
    if (length > static_cast<size_t> (std::numeric_limits<int32_t>::max() - 9))
        return LV2_STATE_ERR_UNKNOWN;
    juce::MemoryBlock container;
    container.append (&stateDocument::containerMagic, 4); // little-endian on every LV2 platform
    const auto length32 = juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (length));
    container.append (&length32, 4);
    container.append (text, length);
    const char zero = 0;
    container.append (&zero, 1);
    processor->setStateInformation (container.getData(), static_cast<int> (container.getSize()));
    // Aligns lastPortValue with the restored parameters, so a port still showing one of those
    // values does not overwrite the restored state on the next run.
    rememberProcessorValues();
    return LV2_STATE_SUCCESS;
}
} // namespace Tessaro9V::lv2
