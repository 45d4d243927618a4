#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace t9vbench
{
// Stereo pink noise (an economy three-pole filter over seeded white noise) at about
// -18 dBFS RMS: the one test signal of the timing runs, the same in every tool.
inline juce::AudioBuffer<float> pinkNoise (int frames)
{
    juce::AudioBuffer<float> buffer (2, frames);
    juce::Random random (7);
    for (int c = 0; c < 2; ++c)
    {
        double b0 = 0, b1 = 0, b2 = 0;
        for (int i = 0; i < frames; ++i)
        {
            const double white = random.nextDouble() * 2.0 - 1.0;
            b0 = 0.99765 * b0 + white * 0.0990460;
            b1 = 0.96300 * b1 + white * 0.2965164;
            b2 = 0.57000 * b2 + white * 1.0526913;
            buffer.setSample (c, i, static_cast<float> (0.1 * (b0 + b1 + b2 + white * 0.1848)));
        }
    }
    return buffer;
}
} // namespace t9vbench
