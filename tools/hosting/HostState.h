#pragma once

#include "PluginBundle.h"

// The plug-in's own state container (magic "VC2!", length, document, zero byte) inside the
// state a host keeps for it: a VST3 host's component state, base64 in an "IComponent"
// element behind the framework's VST2 preset-chunk header and before its private trailer;
// an LV2 host's Turtle, the document as a string property beside the port values.
namespace t9vhosting
{
// The container cut out of a host state of the format; empty when it holds none.
juce::MemoryBlock containerIn (Format format, const juce::MemoryBlock& hostState);

// A host state of the format carrying the container in place of the plug-in's own: built on
// `current`, the instance's own host state (for VST3 an empty one gives the component's
// state alone, as a host that keeps no controller state). An LV2 host saves the ports with
// the document, so the port values are made to agree with it. Empty if `current` has no
// place for the container.
juce::MemoryBlock hostStateWith (Format format, const juce::MemoryBlock& container, const juce::MemoryBlock& current);

// The instance's host state.
juce::MemoryBlock hostStateOf (juce::AudioPluginInstance& instance);
} // namespace t9vhosting
