// The processor as hosts drive it from several threads at once: automation on one thread,
// programs, state and the panel's reads on another, while the audio thread processes.
// Meant above all for ThreadSanitizer (scripts/sanitize.sh tsan), which reports any access
// to shared values that is not atomic.
#include "processor/ParameterTable.h"
#include "processor/Settings.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>

using namespace Tessaro9V;

TEST (ProcessorConcurrency, AutomationProgramsStateAndPanelReadsDuringProcessing)
{
    t9test::Harness h (2, 2, 48000.0, 256);
    std::atomic<bool> stop{ false };

    std::thread automation (
        [&]
        {
            std::mt19937 random (210);
            std::uniform_real_distribution<float> value (0.0f, 1.0f);
            while (!stop.load())
                for (int index = 0; index < kNumParameters; ++index)
                    h.processor.setParameter (index, index == kBypass ? 0.0f : value (random));
        });

    std::atomic<int> panelReads{ 0 };
    std::thread messageThread (
        [&]
        {
            juce::MemoryBlock state;
            for (int i = 0; !stop.load(); ++i)
            {
                h.processor.setCurrentProgram (i % h.processor.getNumPrograms());
                h.processor.getStateInformation (state);
                h.processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
                // What the panel's timers read.
                const Settings shown = loadSettings (h.processor.settings);
                const float level = h.processor.meterLevel.load (std::memory_order_relaxed);
                if (std::isfinite (level) && shown.internalScale > 0.0f)
                    panelReads.fetch_add (1);
            }
        });

    for (int n = 0; n < 2000; ++n)
    {
        auto buffer = t9test::sineBuffer (2, 256, 440.0, 48000.0, 0.5f);
        h.process (buffer);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (c, i))) << "block " << n;
    }
    stop = true;
    automation.join();
    messageThread.join();
    EXPECT_GT (panelReads.load(), 0);
}
