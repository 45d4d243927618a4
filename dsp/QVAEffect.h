#pragma once

#include <juce_core/juce_core.h>

namespace Tessaro9V
{
// Interface of the signal-processing blocks. Each block owns one state per channel,
// rebuilt by prepareToPlay; processing is in place on single-precision buffers.
class QVAEffect
{
public:
    virtual ~QVAEffect() = default;

    virtual void prepareToPlay (double newSampleRate, int newNumChannels) = 0;
    virtual void releaseResources() {}
    virtual void processSamples (float* data, int numSamples, int channel) = 0;

    // Runs the one-channel operation on channels 0 .. numChannels - 1.
    virtual void processSamples (float* const* channels, int numSamples)
    {
        for (int i = 0; i < numChannels; ++i)
            processSamples (channels[i], numSamples, i);
    }

    double getSampleRate() const noexcept { return sampleRate; }
    int getNumChannels() const noexcept { return numChannels; }

protected:
    // Takes the new rate and channel count and gives every channel a fresh state (the old
    // ones are deleted), initialised for the rate where the state has an init.
    template <typename State>
    void rebuildChannelStates (juce::OwnedArray<State>& states, double newSampleRate, int newNumChannels)
    {
        sampleRate = newSampleRate;
        numChannels = newNumChannels;
        states.clear();
        for (int i = 0; i < newNumChannels; ++i)
        {
            auto* state = states.add (new State());
            if constexpr (requires { state->init (newSampleRate); })
                state->init (newSampleRate);
        }
    }

    double sampleRate = 44100.0;
    int numChannels = 1;
};
} // namespace Tessaro9V
