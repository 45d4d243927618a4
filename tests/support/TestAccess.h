#pragma once

// The tests' one way into the classes' insides: each class that tests look into names this
// struct its friend, and nothing else of it ships.
#include "dsp/QVAHum.h"
#include "dsp/Tessaro9VFilters.h"
#include "dsp/Tessaro9VTransfo.h"
#include "editor/T9VUI.h"
#include "processor/T9v210AudioProcessor.h"

namespace Tessaro9V
{
struct TestAccess
{
    // The state of a channel, or nullptr.
    static Tessaro9VFiltersChannel* channelState (Tessaro9VFilters& block, int channel)
    {
        return block.channels[channel];
    }
    static const Tessaro9VFiltersChannel* channelState (const Tessaro9VFilters& block, int channel)
    {
        return block.channels[channel];
    }
    static const Tessaro9VTransfoChannel* channelState (const Tessaro9VTransfo& block, int channel)
    {
        return block.channels[channel];
    }
    static const QVAHumChannel* channelState (const QVAHum& block, int channel) { return block.states[channel]; }

    static int numChannelStates (const Tessaro9VFilters& block) { return block.channels.size(); }
    static double loGain (const Tessaro9VFilters& block) { return block.loGain.load (std::memory_order_relaxed); }
    static int lpSlope (const Tessaro9VFilters& block) { return block.lpSlope.load (std::memory_order_relaxed); }
    static int hpSlope (const Tessaro9VFilters& block) { return block.hpSlope.load (std::memory_order_relaxed); }

    // Replaces the millisecond counter behind the program guard that follows a restore.
    static void setMillisecondClock (T9v210AudioProcessor& processor, juce::uint32 (*clock)())
    {
        processor.clock = clock;
    }

    // Where the panel fetches the version list from, and a list handed to it directly.
    static void setVersionListUrl (T9VUI& panel, juce::URL url) { panel.versionListUrl = std::move (url); }
    static void applyVersionList (T9VUI& panel, const juce::String& text) { panel.applyVersionList (text); }
};
} // namespace Tessaro9V
