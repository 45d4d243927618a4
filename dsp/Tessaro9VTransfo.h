#pragma once

#include "dsp/QVAEffect.h"
#include "dsp/Tessaro9VTransfoChannel.h"

#include <juce_core/juce_core.h>

namespace Tessaro9V
{
struct TestAccess;

// Transformer coloration: level-dependent high-pass, two peaks, low-frequency
// saturation and a rate-dependent high shelf. Depends only on the sample rate. The
// channel states survive releaseResources; only prepareToPlay rebuilds them.
class Tessaro9VTransfo : public QVAEffect
{
public:
    Tessaro9VTransfo();
    ~Tessaro9VTransfo() override;

    void prepareToPlay (double newSampleRate, int newNumChannels) override;
    using QVAEffect::processSamples;
    // A channel without a state is left unchanged.
    void processSamples (float* data, int numSamples, int channel) override;
    // Channels 0 .. numChannels - 1; a stereo pair runs side by side in vector lanes, with
    // the result of each channel on its own, bit for bit.
    void processSamples (float* const* channelData, int numSamples) override;
    // The first count channels (those without a state are left alone).
    void processChannels (float* const* channelData, int count, int numSamples) noexcept;

private:
    friend struct TestAccess; // tests look at the channel states

    double satScale = 300.0 / 44100.0;
    juce::OwnedArray<Tessaro9VTransfoChannel> channels;

    JUCE_DECLARE_NON_COPYABLE (Tessaro9VTransfo)
};
} // namespace Tessaro9V
