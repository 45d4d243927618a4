#include "processor/T9v210AudioProcessor.h"

#include "dsp/AnalogStages.h"
#include "editor/EditorFactory.h"
#include "plugin/PluginIdentity.h"
#include "processor/HostParameter.h"
#include "processor/RelaxedAccess.h"
#include "processor/StateDocument.h"

namespace Tessaro9V
{
namespace
{
using juce::FloatVectorOperations;

// Accepts finite values; the chain must never turn a parameter into a non-finite gain.
float finiteOr (double value, float fallback) noexcept
{
    const auto f = static_cast<float> (value);
    return std::isfinite (f) ? f : fallback;
}

// The buses are mono or stereo (isBusesLayoutSupported); this bounds the per-channel
// scratch of a block with room to spare.
constexpr int maxChannels = 8;

// A channel's RMS from its sum of squares (each square in single precision, summed in
// double); 0 for an empty block.
float rootMeanSquare (double sumOfSquares, int numSamples) noexcept
{
    return numSamples > 0 ? static_cast<float> (std::sqrt (sumOfSquares / numSamples)) : 0.0f;
}
} // namespace

T9v210AudioProcessor::T9v210AudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Audio Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Audio Output", juce::AudioChannelSet::stereo(), true))
{
    for (size_t i = 0; i < programs.size(); ++i)
        programs[i] = factoryPrograms()[i].values;

    for (int i = 0; i < kNumParameters; ++i)
        addParameter (new HostParameter (*this, i));
}

T9v210AudioProcessor::~T9v210AudioProcessor() = default;

const juce::String T9v210AudioProcessor::getName() const { return identity::productName; }

bool T9v210AudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    return in == out && (in == juce::AudioChannelSet::stereo() || in == juce::AudioChannelSet::mono());
}

//==============================================================================
void T9v210AudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const int numInputs = getTotalNumInputChannels();
    hum.prepareToPlay (sampleRate, numInputs);
    filters.prepareToPlay (sampleRate, numInputs);
    transformer.prepareToPlay (sampleRate, numInputs);
    setupFilters();

    const double blockSeconds = static_cast<double> (samplesPerBlock) / sampleRate;
    meterCoefficient = static_cast<float> (blockSeconds / (0.25 + blockSeconds));
    if (!std::isfinite (meterCoefficient))
        meterCoefficient = 0.1f;
    meterLevel.store (0.0f, std::memory_order_relaxed);
}

void T9v210AudioProcessor::releaseResources()
{
    // VST3 hosts may release and keep processing; the blocks stay as they are there.
    if (wrapperType == wrapperType_VST3)
        return;
    hum.releaseResources();
    filters.releaseResources();
    transformer.releaseResources();
}

void T9v210AudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // The double-precision filter states would otherwise decay into slow subnormals.
    juce::ScopedNoDenormals noDenormals;
    audioThread.store (std::this_thread::get_id(), std::memory_order_relaxed);

    const Settings s = loadSettings (settings);
    const int numSamples = buffer.getNumSamples();
    // The framework guarantees enough channels; the clamp keeps a short buffer harmless.
    const int numInputs = juce::jmin (getTotalNumInputChannels(), buffer.getNumChannels());
    const int numOutputs = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());

    if (!s.bypass) // bypassed, the input leaves as it came and the level holds
    {
        // Write access also marks the buffer as holding signal.
        const Block block{ buffer.getArrayOfWritePointers(), numInputs, numSamples, buffer.getNumChannels() };
        inputStage (block, s);
        const float level = filterStage (block);
        analogStage (block, s);
        outputStage (block, s);
        updateLevel (level, s);
    }

    for (int c = numInputs; c < numOutputs; ++c)
        buffer.clear (c, 0, numSamples);
}

// Operating scale and noise per channel, the hum across channels, then the input gain.
void T9v210AudioProcessor::inputStage (const Block& block, const Settings& s)
{
    const auto scale = static_cast<float> (s.internalScale);
    const float inputGain = finiteOr (s.inputGain, 0.0f);
    if (!s.analog)
    {
        // Nothing comes between the two gains: one pass, the same two roundings.
        for (int c = 0; c < block.numInputs; ++c)
            for (float* x = block.channels[c]; x != block.channels[c] + block.numSamples; ++x)
                *x = *x * scale * inputGain;
        return;
    }

    for (int c = 0; c < block.numInputs; ++c)
    {
        FloatVectorOperations::multiply (block.channels[c], scale, block.numSamples);
        if (block.numSamples > 0)
            analog::addNoise (block.channels[c], block.numSamples, noise);
    }

    if (hum.getNumChannels() <= block.numChannels)
        hum.processSamples (block.channels, block.numSamples);

    for (int c = 0; c < block.numInputs; ++c)
        FloatVectorOperations::multiply (block.channels[c], inputGain, block.numSamples);
}

// The equaliser and filters, then each channel's RMS; returns their average.
float T9v210AudioProcessor::filterStage (const Block& block)
{
    // All channels at once: a stereo pair runs side by side in vector lanes, and sums its
    // squares as it goes.
    double sumsOfSquares[maxChannels];
    const int numChannels = std::min (block.numInputs, maxChannels);
    filters.processChannels (block.channels, numChannels, block.numSamples, sumsOfSquares);

    float levelSum = 0.0f;
    for (int c = 0; c < numChannels; ++c)
        levelSum += rootMeanSquare (sumsOfSquares[c], block.numSamples) / static_cast<float> (block.numInputs);
    return levelSum;
}

// In analog mode, the soft clip of each channel, then the transformer of all channels at
// once: a stereo pair runs side by side in vector lanes.
void T9v210AudioProcessor::analogStage (const Block& block, const Settings& s)
{
    if (!s.analog)
        return;
    for (int c = 0; c < block.numInputs; ++c)
        analog::softClip (block.channels[c], block.numSamples);
    transformer.processChannels (block.channels, block.numInputs, block.numSamples);
}

// Output level and polarity, with the operating scale taken out again.
void T9v210AudioProcessor::outputStage (const Block& block, const Settings& s)
{
    const double polaritySign = s.polarity ? -1.0 : 1.0;
    const float outputGain = finiteOr (s.outputLevel * polaritySign / s.internalScale, 0.0f);
    for (int c = 0; c < block.numInputs; ++c)
        FloatVectorOperations::multiply (block.channels[c], outputGain, block.numSamples);
}

// One step of the level's smoothing, in the input's units.
void T9v210AudioProcessor::updateLevel (float levelSum, const Settings& s)
{
    const float k = meterCoefficient;
    const float previous = meterLevel.load (std::memory_order_relaxed);
    double level = k * (levelSum / s.internalScale) + static_cast<double> ((1.0f - k) * previous);
    if (!std::isfinite (level))
        level = 0.0; // one bad block must not freeze the LEDs
    meterLevel.store (static_cast<float> (level), std::memory_order_relaxed);
}

//==============================================================================
const juce::String T9v210AudioProcessor::getInputChannelName (int channelIndex) const
{
    return juce::String (static_cast<juce::int64> (channelIndex) + 1);
}

const juce::String T9v210AudioProcessor::getOutputChannelName (int channelIndex) const
{
    return juce::String (static_cast<juce::int64> (channelIndex) + 1);
}

bool T9v210AudioProcessor::isInputChannelStereoPair (int) const { return true; }
bool T9v210AudioProcessor::isOutputChannelStereoPair (int) const { return true; }

juce::AudioProcessorEditor* T9v210AudioProcessor::createEditor() { return createPluginEditor (*this); }

//==============================================================================
const juce::String T9v210AudioProcessor::getParameterName (int index)
{
    return isParameterIndex (index) ? juce::String (parameterInfo (index).name) : juce::String();
}

juce::String T9v210AudioProcessor::getParameterShortName (int index) const
{
    return isParameterIndex (index) ? juce::String (parameterInfo (index).shortName) : juce::String();
}

const juce::String T9v210AudioProcessor::getParameterText (int) { return {}; }

float T9v210AudioProcessor::getParameterDefaultValue (int index)
{
    return isParameterIndex (index) ? parameterInfo (index).defaultValue : 0.0f;
}

float T9v210AudioProcessor::getParameter (int index) { return normalisedValue (settings, index); }

void T9v210AudioProcessor::setParameter (int index, float v)
{
    if (storeNormalised (settings, index, v))
        pushFilter (parameterInfo (index).filter, loadSettings (settings));
}

void T9v210AudioProcessor::setParameterNotifyingHost (int index, float value)
{
    if (auto* parameter = getParameters()[index])
        parameter->setValueNotifyingHost (value);
}

juce::AudioProcessorParameter* T9v210AudioProcessor::getBypassParameter() const { return getParameters()[kBypass]; }

void T9v210AudioProcessor::notifyHostOfAllValues()
{
    // The wrappers pass each report on in their format's way: from the message thread to
    // the host at once, from any other thread through their audio queue (the values the
    // plug-in reports with its next processed block). A report is never deferred: a late
    // one would carry values the host could echo back over newer ones.
    for (auto* parameter : getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
}

//==============================================================================
// Each filter-related parameter reconfigures its part of the filters block at once; a
// step change re-sends its companion value too.
void T9v210AudioProcessor::pushFilter (FilterPush part, const Settings& s)
{
    switch (part)
    {
        case FilterPush::hiBand:
            filters.setHi (static_cast<int> (s.hiFrequency), s.hiBoost);
            break;
        case FilterPush::lowBand:
            filters.setLo (static_cast<int> (s.lowFrequency), s.lowBoost);
            break;
        case FilterPush::eqOn:
            filters.eqOn.store (s.eqOn, std::memory_order_relaxed);
            break;
        case FilterPush::analog:
            filters.analog.store (s.analog, std::memory_order_relaxed);
            break;
        case FilterPush::lowpass:
            filters.setLP (laws::cornerFrequencyHz (s.lowpassFrequency), laws::slopeCode (s.lowpassSlope));
            break;
        case FilterPush::lowpassOn:
            filters.lpOn.store (s.lowFilterOn, std::memory_order_relaxed);
            break;
        case FilterPush::highpass:
            filters.setHP (laws::cornerFrequencyHz (s.highpassFrequency), laws::slopeCode (s.highpassSlope));
            break;
        case FilterPush::highpassOn:
            filters.hpOn.store (s.highFilterOn, std::memory_order_relaxed);
            break;
        case FilterPush::none:
            break; // gains, link, polarity and bypass are read by the chain
    }
}

void T9v210AudioProcessor::setupFilters()
{
    const Settings s = loadSettings (settings);
    for (const auto part : { FilterPush::hiBand, FilterPush::lowBand, FilterPush::eqOn, FilterPush::lowpass,
                             FilterPush::lowpassOn, FilterPush::highpass, FilterPush::highpassOn, FilterPush::analog })
        pushFilter (part, s);
}

//==============================================================================
int T9v210AudioProcessor::getCurrentProgram() { return currentProgram.load (std::memory_order_relaxed); }

void T9v210AudioProcessor::setCurrentProgram (int index)
{
    const int program = juce::jlimit (0, numFactoryPrograms - 1, index);
    currentProgram.store (program, std::memory_order_relaxed);

    // A host that selects a program right after restoring a state must not overwrite it.
    // The counter wraps every 2^32 ms; the unsigned difference stays right across the wrap.
    const bool loads = !restoredOnce.load (std::memory_order_relaxed) ||
                       clock() - lastRestoreTime.load (std::memory_order_relaxed) >= programGuardMs;
    if (loads)
    {
        storeSettings (settings, programs[static_cast<size_t> (program)]);
        setupFilters();
    }
    notifyHostOfAllValues();

    // Off the message thread a wrapper passes the values on with the next block, and some
    // hosts give those to the plug-in's controller only, not to their own parameter views: a
    // program that loads also asks the host to read every value again once it has them
    // (VST3: the controller's "parameter values changed" restart). Not when the values stay
    // as a restore left them (the host is restoring a session), and never from the audio
    // thread.
    if (loads && !juce::MessageManager::existsAndIsCurrentThread() &&
        audioThread.load (std::memory_order_relaxed) != std::this_thread::get_id())
        updateHostDisplay (ChangeDetails().withProgramChanged (true));
}

const juce::String T9v210AudioProcessor::getProgramName (int index)
{
    return juce::isPositiveAndBelow (index, numFactoryPrograms)
               ? juce::String (factoryPrograms()[static_cast<size_t> (index)].name)
               : juce::String();
}

void T9v210AudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement element (stateDocument::tagName);
    element.setAttribute ("Version", identity::version);
    for (int i = 0; i < getNumParameters(); ++i)
        element.setAttribute (getParameterShortName (i),
                              stateDocument::formatNumber (static_cast<double> (getParameter (i))));
    stateDocument::writeContainer (element, destData);
}

void T9v210AudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (const auto element = stateDocument::readContainer (data, sizeInBytes))
    {
        // First attribute of each short name, case-sensitive; the current value where
        // there is none. Every value goes through setParameter and its filter update.
        for (int i = 0; i < kNumParameters; ++i)
        {
            const auto name = getParameterShortName (i);
            const float value = element->hasAttribute (name)
                                    ? stateDocument::readNumber (element->getStringAttribute (name))
                                    : getParameter (i);
            setParameter (i, value);
        }
    }
    lastRestoreTime.store (clock(), std::memory_order_relaxed);
    restoredOnce.store (true, std::memory_order_relaxed);
    notifyHostOfAllValues();
}

juce::int32 T9v210AudioProcessor::getAAXPluginIDForMainBusConfig (const juce::AudioChannelSet& mainInputLayout,
                                                                  const juce::AudioChannelSet& mainOutputLayout,
                                                                  bool idForAudioSuite) const
{
    return identity::aaxPluginId (mainInputLayout.size(), mainOutputLayout.size(), idForAudioSuite);
}
} // namespace Tessaro9V
