/*
 * Adds hum to audio in place: each piece of up to maxChunk samples is rendered once into the
 * scratch buffer through one channel state, then added to every destination. prepareToPlay must
 * run first to build the states and size the scratch.
 */
#include "dsp/QVAHum.h"

namespace Tessaro9V
{
QVAHum::QVAHum() = default;
QVAHum::~QVAHum() = default;

void QVAHum::prepareToPlay (double newSampleRate, int newNumChannels)
{
    rebuildChannelStates (states, newSampleRate, newNumChannels);

    invSampleRate = 1.0 / newSampleRate;
    // Sized here so that processing never allocates.
    scratch.setSize (1, maxChunk);
}

void QVAHum::releaseResources() { states.clear(); }

void QVAHum::processSamples (float* data, int numSamples, int channel)
{
    if (auto* state = states[channel])
        generate (*state, &data, 1, numSamples);
}

void QVAHum::processSamples (float* const* channels, int numSamples)
{
    // After releaseResources the array is empty, so this gives null and nothing is added.
    if (auto* state = states[0])
        generate (*state, channels, numChannels, numSamples);
}

void QVAHum::generate (QVAHumChannel& state, float* const* destinations, int numDestinations, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    float* const buffer = scratch.getWritePointer (0);
    // Phase advance in cycles per sample; at 48000 Hz it is 50/48000, about 0.00104.
    const double increment = 50.0 * invSampleRate;
    for (int start = 0; start < numSamples; start += maxChunk)
    {
        const int n = juce::jmin (maxChunk, numSamples - start);
        state.render (buffer, n, increment);
        for (int d = 0; d < numDestinations; ++d)
            juce::FloatVectorOperations::add (destinations[d] + start, buffer, n);
    }
    // Runs once per block, after every piece, so a non-finite phase or state never carries into
    // the next block.
    state.sanitiseState();
}
} // namespace Tessaro9V
