// The VST 2.4 module processes exactly as the VST3 does: the VST3's state goes into the
// VST2 as its chunk, and the same signal through both gives the same samples.
#include "PluginHost.h"
#include "tools/hosting/Vst2Module.h"

#include <gtest/gtest.h>

#include <cmath>

namespace t9vhost
{
namespace
{
juce::AudioBuffer<float> signal (int offset)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
        {
            const double t = static_cast<double> (offset + i);
            buffer.setSample (c, i,
                              static_cast<float> (0.5 * std::sin (0.021 * t * (c + 1)) + 0.2 * std::sin (1.3 * t)));
        }
    return buffer;
}
} // namespace

TEST (Vst2AgainstVst3, SameSettingsSameOutput)
{
    juce::String error;
    auto vst3 = load (Format::vst3, error);
    ASSERT_NE (vst3.instance, nullptr) << error;

    const t9vvst2::Module module (T9V_VST2_MODULE);
    ASSERT_TRUE (module.loaded()) << module.error();
    t9vvst2::Instance vst2 (module);
    ASSERT_NE (vst2.effect(), nullptr);

    // Every stage that is deterministic in use: boosts, both filters, gains, polarity. The
    // analog stages add noise from the C library's shared generator, so they stay off.
    const std::pair<int, float> settings[] = { { 0, 0.7f },  { 1, 0.35f }, { 2, 0.0f },   { 3, 0.6f },
                                               { 4, 1.0f },  { 5, 0.45f }, { 6, 0.0f },   { 7, 1.0f },
                                               { 8, 1.0f },  { 9, 0.0f },  { 10, 0.7f },  { 11, 0.5f },
                                               { 12, 1.0f }, { 13, 0.2f }, { 14, 0.75f }, { 15, 1.0f } };
    for (const auto& [index, value] : settings)
        vst3.set (index, value);
    vst3.settle();
    const auto state = vst3.pluginState();
    vst2.setChunk (state.getData(), static_cast<VstIntPtr> (state.getSize()));
    const auto saved = vst3.savedValues();
    for (int index = 0; index < numPluginParameters; ++index)
        EXPECT_EQ (vst2.getParameter (index), saved[static_cast<size_t> (index)]) << index;

    vst2.start (sampleRate, blockSize);
    int differing = 0;
    double peak = 0.0;
    for (int block = 0; block < 8; ++block)
    {
        auto viaVst3 = signal (block * blockSize);
        std::vector<std::vector<float>> viaVst2 (2);
        for (int c = 0; c < 2; ++c)
            viaVst2[static_cast<size_t> (c)].assign (viaVst3.getReadPointer (c),
                                                     viaVst3.getReadPointer (c) + blockSize);

        vst3.process (viaVst3);
        vst2.process (viaVst2, block % 2 == 0);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
            {
                const float a = viaVst3.getSample (c, i), b = viaVst2[static_cast<size_t> (c)][static_cast<size_t> (i)];
                differing += a != b ? 1 : 0;
                peak = std::max (peak, static_cast<double> (std::abs (a)));
            }
    }
    EXPECT_EQ (differing, 0);
    EXPECT_GT (peak, 0.01); // the comparison is about real signal, not silence
    vst2.stop();
}
} // namespace t9vhost
