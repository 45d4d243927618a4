// The VST3 bundle's editor in a real window, opened and closed again and again while
// another thread processes audio, as a user does in a playing session. It needs an X
// display (ctest runs it under Xvfb): the host embeds the plug-in's view through an X
// window, and only once attached does the plug-in run its editor's timers on the host's
// message thread.
#include "PluginHost.h"
#include "tools/hosting/XDisplay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <optional>
#include <thread>

namespace juce
{
// One pass of the Linux message loop (the host is built without modal loops).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace t9vhost
{
namespace
{
void runMessageLoop (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (milliseconds);
    while (juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

// Processes a -6 dBFS tone at about the real-time pace until stopped, so that the level
// LEDs have something to show; stops and joins however the test ends.
class AudioThread
{
public:
    explicit AudioThread (juce::AudioPluginInstance& p) : plugin (p), thread ([this] { run(); }) {}
    ~AudioThread() { stop(); }

    void stop()
    {
        stopping = true;
        if (thread.joinable())
            thread.join();
    }

    int blocks() const { return processed.load(); }
    bool allFinite() const { return finite.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        double phase = 0.0;
        const auto period = std::chrono::microseconds (static_cast<int> (1.0e6 * blockSize / sampleRate));
        while (!stopping)
        {
            for (int i = 0; i < blockSize; ++i, phase += 2.0 * juce::MathConstants<double>::pi * 440.0 / sampleRate)
                for (int c = 0; c < 2; ++c)
                    buffer.setSample (c, i, 0.5f * static_cast<float> (std::sin (phase)));
            plugin.processBlock (buffer, midi);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    if (!std::isfinite (buffer.getSample (c, i)))
                        finite = false;
            ++processed;
            std::this_thread::sleep_for (period);
        }
    }

    juce::AudioPluginInstance& plugin;
    std::atomic<bool> stopping{ false }, finite{ true };
    std::atomic<int> processed{ 0 };
    std::thread thread;
};
} // namespace

TEST (EditorWindow, OpensAndClosesFiftyTimesWhileAudioRuns)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs an X display (ctest runs this test under Xvfb)";

    juce::String error;
    auto plugin = load (Format::vst3, error);
    ASSERT_NE (plugin.instance, nullptr) << error;
    ASSERT_TRUE (plugin.instance->hasEditor());

    AudioThread audio (*plugin.instance);
    for (int i = 0; i < 50; ++i)
    {
        SCOPED_TRACE ("opening " + std::to_string (i + 1));
        const int blocksBefore = audio.blocks();
        // The host owns the editor it asked for; the window goes first.
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        {
            juce::DocumentWindow window ("9V-210", juce::Colours::black, 0, true);
            window.setUsingNativeTitleBar (true);
            window.setContentNonOwned (editor.get(), true);
            window.setVisible (true);
            ASSERT_EQ (editor->getWidth(), 300);
            ASSERT_EQ (editor->getHeight(), 525);
            EXPECT_EQ (window.getContentComponent(), editor.get());

            // The plug-in draws its panel into the host's window: brushed bronze on average
            // (about 121, 112, 96), where the host's own view is black until the plug-in's
            // window is attached and painted. Wait for it (at most two seconds), then long
            // enough for the panel's level (50 ms) and refresh (80 ms) timers to run.
            const auto handle = reinterpret_cast<unsigned long> (window.getWindowHandle());
            std::optional<std::array<double, 3>> mean;
            const auto looksLikePanel = [&mean]
            {
                const auto [r, g, b] = mean.value_or (std::array<double, 3>{});
                return r > 90 && r < 150 && r > b + 15 && g > b;
            };
            for (int wait = 0; wait < 80 && !looksLikePanel(); ++wait)
            {
                runMessageLoop (25);
                mean = t9vhosting::meanColourOfWindow (handle, editor->getWidth(), editor->getHeight());
            }
            ASSERT_TRUE (looksLikePanel()) << "the panel did not appear in the window";
            runMessageLoop (150);
        }
        editor.reset();
        EXPECT_EQ (plugin.instance->getActiveEditor(), nullptr);
        EXPECT_GT (audio.blocks(), blocksBefore) << "no audio was processed while the window was open";
    }
    audio.stop();
    EXPECT_TRUE (audio.allFinite());
    plugin.instance->releaseResources();
}
} // namespace t9vhost
