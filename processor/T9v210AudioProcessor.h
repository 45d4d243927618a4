#pragma once

#include "dsp/NoiseSource.h"
#include "dsp/QVAHum.h"
#include "dsp/Tessaro9VFilters.h"
#include "dsp/Tessaro9VTransfo.h"
#include "processor/FactoryPrograms.h"
#include "processor/ParameterTable.h"
#include "processor/Settings.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

namespace Tessaro9V
{
struct TestAccess;

class T9v210AudioProcessor : public juce::AudioProcessor
{
public:
    T9v210AudioProcessor();
    ~T9v210AudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    const juce::String getInputChannelName (int channelIndex) const override;
    const juce::String getOutputChannelName (int channelIndex) const override;
    bool isInputChannelStereoPair (int index) const override;
    bool isOutputChannelStereoPair (int index) const override;
    bool silenceInProducesSilenceOut() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    // The indexed parameter interface: the one source of parameter behaviour. The
    // framework reaches it through HostParameter.
    int getNumParameters() override { return kNumParameters; }
    const juce::String getParameterName (int index) override;
    float getParameter (int index) override;
    const juce::String getParameterText (int index) override;
    float getParameterDefaultValue (int index) override;
    void setParameter (int index, float value) override;
    juce::String getParameterShortName (int index) const;
    // Stores the value and informs the host (the editor's only way to write parameters).
    void setParameterNotifyingHost (int index, float value);
    // "Bypass" is the host's bypass: the host's button drives it and no wrapper adds its own.
    juce::AudioProcessorParameter* getBypassParameter() const override;

    int getNumPrograms() override { return numFactoryPrograms; }
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // AAX plug-in IDs per channel configuration ("jcaa" / "jyaa" plus its index).
    juce::int32 getAAXPluginIDForMainBusConfig (const juce::AudioChannelSet& mainInputLayout,
                                                const juce::AudioChannelSet& mainOutputLayout,
                                                bool idForAudioSuite) const override;

    // Live parameter values in working form. Shared between threads: access the fields
    // through relaxedLoad/relaxedStore (or loadSettings for a whole copy).
    Settings settings;
    // Smoothed RMS level of the signal after the filters, linear, for the panel's LEDs.
    std::atomic<float> meterLevel{ 0.0f };

private:
    friend struct TestAccess; // tests replace the clock so that they need not wait

    // The input channels of one block, processed in place.
    struct Block
    {
        float* const* channels;
        int numInputs, numSamples;
        int numChannels; // of the whole buffer
    };
    // The signal chain's stages, in the order processBlock runs them.
    void inputStage (const Block& block, const Settings& s);
    float filterStage (const Block& block);
    void analogStage (const Block& block, const Settings& s);
    void outputStage (const Block& block, const Settings& s);
    void updateLevel (float levelSum, const Settings& s);

    void setupFilters();
    void pushFilter (FilterPush part, const Settings& s);
    // Tells hosts the values of every parameter after the processor changed them itself.
    void notifyHostOfAllValues();

    std::array<Settings, numFactoryPrograms> programs;
    // Program changes within this long after a state restore keep the restored values.
    static constexpr juce::uint32 programGuardMs = 500;
    std::atomic<int> currentProgram{ 0 };
    std::atomic<uint32_t> lastRestoreTime{ 0 };
    std::atomic<bool> restoredOnce{ false }; // the guard is inactive until the first restore
    // The thread of the latest processBlock: the one thread that must never call into a host.
    std::atomic<std::thread::id> audioThread{};
    static_assert (std::atomic<std::thread::id>::is_always_lock_free);
    QVAHum hum;
    Tessaro9VFilters filters;
    Tessaro9VTransfo transformer;
    float meterCoefficient = 0.1f;
    NoiseSource noise;
    // The monotonic millisecond counter (32-bit, wrapping) behind the program guard that
    // follows a state restore.
    using MillisecondClock = juce::uint32 (*)();
    MillisecondClock clock = &juce::Time::getMillisecondCounter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (T9v210AudioProcessor)
};
} // namespace Tessaro9V
