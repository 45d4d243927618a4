/*
 * Runs the transformer's per-channel states over audio blocks. prepareToPlay rebuilds the states
 * and the saturation scale. processChannels walks channels in pairs and tries the two-lane path
 * first, falling back to one channel at a time. Every path sanitises a state after its block.
 */
#include "dsp/Tessaro9VTransfo.h"

#include <algorithm>

namespace Tessaro9V
{
Tessaro9VTransfo::Tessaro9VTransfo() = default;
Tessaro9VTransfo::~Tessaro9VTransfo() = default;

void Tessaro9VTransfo::prepareToPlay (double newSampleRate, int newNumChannels)
{
    rebuildChannelStates (channels, newSampleRate, newNumChannels);

    // The saturation's k, e.g. 300 / 48000 = 0.00625 at 48 kHz, passed to each block.
    satScale = 300.0 / newSampleRate;
}

void Tessaro9VTransfo::processSamples (float* data, int numSamples, int channel)
{
    if (auto* state = channels[channel]; state != nullptr && data != nullptr && numSamples > 0)
    {
        state->process (data, numSamples, satScale);
        // A bad sample may spoil this block but not the ones after it.
        state->sanitiseState();
    }
}

void Tessaro9VTransfo::processSamples (float* const* channelData, int numSamples)
{
    processChannels (channelData, numChannels, numSamples);
}

void Tessaro9VTransfo::processChannels (float* const* channelData, int count, int numSamples) noexcept
{
    if (channelData == nullptr || numSamples <= 0)
        return;
    // Clipped to the number of states so that getUnchecked stays in range.
    count = std::min (count, channels.size());
    int c = 0;
    for (; c + 1 < count; c += 2)
    {
        auto& left = *channels.getUnchecked (c);
        auto& right = *channels.getUnchecked (c + 1);
        if (channelData[c] != nullptr && channelData[c + 1] != nullptr &&
            Tessaro9VTransfoChannel::processPair (left, right, channelData[c], channelData[c + 1], numSamples,
                                                  satScale))
        {
            left.sanitiseState();
            right.sanitiseState();
            continue;
        }
        // Reached when a pointer is null or processPair did nothing (an inactive section), so each
        // channel runs on its own.
        processSamples (channelData[c], numSamples, c);
        processSamples (channelData[c + 1], numSamples, c + 1);
    }
    // An odd last channel, e.g. the third of three, runs alone.
    for (; c < count; ++c)
        processSamples (channelData[c], numSamples, c);
}
} // namespace Tessaro9V
