// A fixed amount of work for an instruction-count profiler: the settings of the peer
// comparison (bench/peers) on stereo 48 kHz pink noise in 256-frame blocks. Unlike the
// timed benchmarks it always runs the same number of blocks, so counts from
//   valgrind --tool=callgrind build/bench/t9v210_strip_workload analog 2
// compare exactly between two builds.
//
// It also prints the thread CPU time per stereo frame of the processing loop (a rough
// figure: the timed benchmarks and the peer comparison are the ones to quote).
//
// Usage: t9v210_strip_workload eq|analog [SECONDS [LEVEL_DB]]
//   LEVEL_DB  moves the noise from its usual level (quieter signals keep the transformer's
//             level-dependent high-pass changing its coefficients on every sample)
//   eq      EQ on, both boosts 0.5, both filters on at slope code 6
//   analog  the same with Analog on
#include "../PinkNoise.h"
#include "processor/T9v210AudioProcessor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
} // namespace

int main (int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode != "eq" && mode != "analog")
    {
        std::fprintf (stderr, "usage: t9v210_strip_workload eq|analog [SECONDS [LEVEL_DB]]\n");
        return 2;
    }
    const int seconds = argc > 2 ? std::max (1, std::atoi (argv[2])) : 2;

    using namespace Tessaro9V;
    T9v210AudioProcessor p;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    p.setBusesLayout (layout);
    p.setRateAndBufferSizeDetails (sampleRate, blockSize);
    p.prepareToPlay (sampleRate, blockSize);
    p.setParameter (kAnalog, mode == "analog" ? 1.0f : 0.0f);
    p.setParameter (kEqOn, 1.0f);
    p.setParameter (kHiBoost, 0.5f);
    p.setParameter (kLowBoost, 0.5f);
    p.setParameter (kLowpassFrequency, 0.8f);
    p.setParameter (kLowpassSlope, 1.0f);
    p.setParameter (kLowFilterOn, 1.0f);
    p.setParameter (kHighpassFrequency, 0.2f);
    p.setParameter (kHighpassSlope, 1.0f);
    p.setParameter (kHighFilterOn, 1.0f);

    const double levelDb = argc > 3 ? std::atof (argv[3]) : 0.0;
    const int frames = static_cast<int> (sampleRate) * seconds;
    auto noise = t9vbench::pinkNoise (frames);
    noise.applyGain (juce::Decibels::decibelsToGain (static_cast<float> (levelDb)));
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    double check = 0.0;
    const auto threadSeconds = []
    {
        timespec t{};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double> (t.tv_sec) + 1e-9 * static_cast<double> (t.tv_nsec);
    };
    const double started = threadSeconds();
    for (int position = 0; position + blockSize <= frames; position += blockSize)
    {
        block.copyFrom (0, 0, noise, 0, position, blockSize);
        block.copyFrom (1, 0, noise, 1, position, blockSize);
        p.processBlock (block, midi);
        check += block.getSample (0, blockSize - 1);
    }
    const double elapsed = threadSeconds() - started;
    std::printf ("%d s processed (%s), last-sample sum %.9g, %.1f ns per frame\n", seconds, mode.c_str(), check,
                 elapsed * 1e9 / frames);
    return 0;
}
