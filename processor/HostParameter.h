#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Tessaro9V
{
class T9v210AudioProcessor;

// Presents one of the processor's indexed parameters to the framework: values come from
// the processor's own members, texts, units and steps from the parameter table's
// presentation. Its ID is the parameter's short name, fixed for good: the VST3 parameter
// IDs that hosts store in sessions and automation derive from it.
class HostParameter final : public juce::AudioProcessorParameterWithID
{
public:
    HostParameter (T9v210AudioProcessor& owner, int index);

    // Within 0..1 as hosts expect, even where the processor's own value lies beyond.
    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override;
    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    // Text that does not parse leaves the value where it is.
    float getValueForText (const juce::String& text) const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;

private:
    int presentedSteps() const;

    T9v210AudioProcessor& processor;
    const int index;
};
} // namespace Tessaro9V
