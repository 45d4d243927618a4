// A session of channel strips: 64 stereo processors at 48 kHz in 128-sample blocks, each
// on one of the eleven factory programs in turn, all fed the same pink noise for 10 s of
// audio, as a host runs one strip per track. Prints the thread CPU time per second of
// audio (the share of one core that the session takes) and the real-time factor.
//
// Usage: t9v210_session_bench [SECONDS [TRACKS]]
#include "../PinkNoise.h"
#include "processor/FactoryPrograms.h"
#include "processor/T9v210AudioProcessor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 128;
constexpr double target = 0.20; // CPU seconds per second of audio

double threadSeconds()
{
    timespec t{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + 1e-9 * static_cast<double> (t.tv_nsec);
}
} // namespace

int main (int argc, char** argv)
{
    const int seconds = argc > 1 ? std::max (1, std::atoi (argv[1])) : 10;
    const int tracks = argc > 2 ? std::max (1, std::atoi (argv[2])) : 64;

    using Tessaro9V::T9v210AudioProcessor;
    std::vector<std::unique_ptr<T9v210AudioProcessor>> strips;
    std::vector<juce::AudioBuffer<float>> buffers;
    for (int t = 0; t < tracks; ++t)
    {
        auto p = std::make_unique<T9v210AudioProcessor>();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::stereo());
        layout.outputBuses.add (juce::AudioChannelSet::stereo());
        p->setBusesLayout (layout);
        p->setCurrentProgram (t % Tessaro9V::numFactoryPrograms);
        p->setRateAndBufferSizeDetails (sampleRate, blockSize);
        p->prepareToPlay (sampleRate, blockSize);
        strips.push_back (std::move (p));
        buffers.emplace_back (2, blockSize);
    }

    const int frames = static_cast<int> (sampleRate) * seconds;
    const auto noise = t9vbench::pinkNoise (frames);
    juce::MidiBuffer midi;
    double check = 0.0;

    const double started = threadSeconds();
    for (int position = 0; position + blockSize <= frames; position += blockSize)
        for (size_t t = 0; t < strips.size(); ++t)
        {
            auto& block = buffers[t];
            block.copyFrom (0, 0, noise, 0, position, blockSize);
            block.copyFrom (1, 0, noise, 1, position, blockSize);
            strips[t]->processBlock (block, midi);
            check += block.getSample (0, 0);
        }
    const double cpu = threadSeconds() - started;

    const double perSecond = cpu / seconds;
    std::printf ("session: %d stereo strips on the %d factory programs in turn, %.0f Hz, %d-sample blocks, %d s "
                 "of audio (check %.6g)\n",
                 tracks, Tessaro9V::numFactoryPrograms, sampleRate, blockSize, seconds, check);
    std::printf ("CPU time per second of audio: %.3f s (%.1f %% of one core), real-time factor %.1f\n", perSecond,
                 100.0 * perSecond, seconds / cpu);
    if (tracks == 64)
        std::printf ("target <= %.2f: %s\n", target, perSecond <= target ? "met" : "NOT met");
    return 0;
}
