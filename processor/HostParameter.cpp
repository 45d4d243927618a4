/*
 * Adapts one parameter-table row to the framework's parameter interface, holding the owning
 * processor and the row's index. Values go straight through the processor's getParameter and
 * setParameter. Names come from the table, and texts, units, parsing and step counts come from the
 * presentation functions, so a host sees the same law and display as the rest of the code.
 */
#include "processor/HostParameter.h"

#include "processor/ParameterTable.h"
#include "processor/ParameterText.h"
#include "processor/T9v210AudioProcessor.h"

namespace Tessaro9V
{
HostParameter::HostParameter (T9v210AudioProcessor& owner, int indexInTable)
    : AudioProcessorParameterWithID (juce::ParameterID{ parameterInfo (indexInTable).shortName, 1 },
                                     parameterInfo (indexInTable).name),
      processor (owner), index (indexInTable)
{
}

float HostParameter::getValue() const
{
    const float v = processor.getParameter (index);
    // A NaN from the processor reads as 0, and values outside are clamped, e.g. a stored 1.2
    // reports 1.
    return std::isnan (v) ? 0.0f : juce::jlimit (0.0f, 1.0f, v);
}

void HostParameter::setValue (float newValue) { processor.setParameter (index, newValue); }

float HostParameter::getDefaultValue() const { return processor.getParameterDefaultValue (index); }

juce::String HostParameter::getName (int maximumStringLength) const
{
    return processor.getParameterName (index).substring (0, maximumStringLength);
}

juce::String HostParameter::getLabel() const { return juce::String (std::string (presentation::unitLabel (index))); }

juce::String HostParameter::getText (float normalisedValue, int maximumStringLength) const
{
    return juce::String::fromUTF8 (presentation::valueText (index, normalisedValue).c_str())
        .substring (0, maximumStringLength);
}

float HostParameter::getValueForText (const juce::String& text) const
{
    return presentation::valueForText (index, text.toStdString()).value_or (getValue());
}

int HostParameter::presentedSteps() const { return presentation::numSteps (index); }

int HostParameter::getNumSteps() const
{
    const int steps = presentedSteps();
    // The continuous laws (gain, asIs) present 0 steps, so they fall back to the framework's
    // default count.
    return steps > 0 ? steps : juce::AudioProcessor::getDefaultNumParameterSteps();
}

bool HostParameter::isDiscrete() const { return presentedSteps() > 0; }

// True for the toggle and bypass laws, the only ones whose presentation reports two steps.
bool HostParameter::isBoolean() const { return presentedSteps() == 2; }
} // namespace Tessaro9V
