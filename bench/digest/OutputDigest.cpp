// Renders a fixed matrix of settings through the processor and prints a 64-bit digest of
// every output sample (and of the level value) per setting. Optimisations of the audio path
// must leave every line unchanged: run it before and after a change, with the same compiler
// and C library, and compare the two listings (diff). The digests are not stable across
// compilers or maths libraries, so they are not stored anywhere.
//
// Covered: every factory program with Analog on and off, at 44.1, 48, 96 and 192 kHz, in
// stereo and mono; blocks of varied sizes (0 and 1 sample included, and some longer than the
// blocks' internal scratch buffers); a signal that starts silent, rises through a sine and
// noise to an overdriven section and falls back to silence; a run with parameter changes
// between blocks; and a run with non-finite input samples.
//
// Usage: t9v210_output_digest   (prints one line per setting, then the total)
#include "processor/T9v210AudioProcessor.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace
{
using Tessaro9V::T9v210AudioProcessor;

struct Digest
{
    uint64_t value = 0xcbf29ce484222325ull; // FNV-1a, 64 bits

    void addBytes (const void* data, size_t size) noexcept
    {
        const auto* bytes = static_cast<const unsigned char*> (data);
        for (size_t i = 0; i < size; ++i)
            value = (value ^ bytes[i]) * 0x100000001b3ull;
    }

    void add (const float* samples, int count) noexcept
    {
        addBytes (samples, sizeof (float) * static_cast<size_t> (count));
    }
};

// Sizes that hosts use and the awkward ones; the sum is what the loop below consumes.
constexpr int blockSizes[] = { 512, 1, 37, 256, 0, 64, 4099, 129, 2048, 7, 1024, 5000 };

// Channel c of a signal of the given length: 0.1 s of silence, then a 60 Hz / 1.1 kHz
// sine pair with noise whose level rises from -60 dB to +12 dB and falls back, then
// silence for the last 0.1 s (the stages must decay to exact zeros the same way).
std::vector<float> testSignal (int channel, int frames, double rate)
{
    std::vector<float> s (static_cast<size_t> (frames), 0.0f);
    juce::Random random (1234 + channel);
    const int edge = static_cast<int> (0.1 * rate);
    const int body = frames - 2 * edge;
    for (int i = 0; i < body; ++i)
    {
        const double t = static_cast<double> (i) / rate;
        const double position = static_cast<double> (i) / body; // 0..1
        const double levelDb = -60.0 + 72.0 * (1.0 - std::abs (2.0 * position - 1.0));
        const double level = std::pow (10.0, levelDb / 20.0);
        const double tone = 0.6 * std::sin (2.0 * juce::MathConstants<double>::pi * (60.0 + 13.0 * channel) * t) +
                            0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 1100.0 * t);
        const double noise = 0.2 * (random.nextDouble() * 2.0 - 1.0);
        s[static_cast<size_t> (edge + i)] = static_cast<float> (level * (tone + noise));
    }
    return s;
}

struct Run
{
    std::string name;
    int program = 0;
    int analog = -1; // -1: as the program says
    double rate = 48000.0;
    int channels = 2;
    bool automate = false;
    bool nonFinite = false;
};

uint64_t render (const Run& run)
{
    T9v210AudioProcessor processor;
    juce::AudioProcessor::BusesLayout layout;
    const auto set = run.channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    if (!processor.setBusesLayout (layout))
    {
        std::fprintf (stderr, "layout refused\n");
        std::exit (1);
    }
    processor.setCurrentProgram (run.program);
    if (run.analog >= 0)
        processor.setParameter (Tessaro9V::kAnalog, static_cast<float> (run.analog));
    processor.setRateAndBufferSizeDetails (run.rate, 512);
    processor.prepareToPlay (run.rate, 512);

    const int frames = static_cast<int> (1.5 * run.rate);
    std::vector<std::vector<float>> input;
    for (int c = 0; c < run.channels; ++c)
        input.push_back (testSignal (c, frames, run.rate));
    if (run.nonFinite)
    {
        const auto at = [&] (double seconds) { return static_cast<size_t> (seconds * run.rate); };
        input[0][at (0.4)] = std::numeric_limits<float>::quiet_NaN();
        input[0][at (0.7)] = std::numeric_limits<float>::infinity();
        input.back()[at (0.9)] = -std::numeric_limits<float>::infinity();
    }

    Digest digest;
    juce::AudioBuffer<float> buffer (run.channels, 5000);
    juce::MidiBuffer midi;
    juce::Random automation (99);
    int block = 0;
    for (int position = 0; position < frames; ++block)
    {
        const int n = juce::jmin (blockSizes[block % std::size (blockSizes)], frames - position);
        if (run.automate && block % 3 == 2)
        {
            // Any parameter but bypass, to any value: slopes, corners and switches move.
            int index = automation.nextInt (Tessaro9V::kNumParameters);
            if (index == Tessaro9V::kBypass)
                index = Tessaro9V::kAnalog;
            processor.setParameter (index, automation.nextFloat());
        }
        buffer.setSize (run.channels, n, false, false, true);
        for (int c = 0; c < run.channels; ++c)
            if (n > 0)
                buffer.copyFrom (c, 0, input[static_cast<size_t> (c)].data() + position, n);
        processor.processBlock (buffer, midi);
        for (int c = 0; c < run.channels; ++c)
            digest.add (buffer.getReadPointer (c), n);
        const float level = processor.meterLevel.load();
        digest.addBytes (&level, sizeof (level));
        position += n;
    }
    return digest.value;
}
} // namespace

int main()
{
    std::vector<Run> runs;
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        const auto khz = std::to_string (static_cast<int> (rate));
        for (int program = 0; program < Tessaro9V::numFactoryPrograms; ++program)
            for (const int analog : { 1, 0 })
                runs.push_back ({ "program " + std::to_string (program) + (analog ? " analog" : " plain") + " " + khz,
                                  program, analog, rate, 2, false, false });
        runs.push_back ({ "mono program 6 " + khz, 6, -1, rate, 1, false, false });
        runs.push_back ({ "automated " + khz, 3, -1, rate, 2, true, false });
        runs.push_back ({ "non-finite input " + khz, 6, -1, rate, 2, false, true });
    }

    Digest total;
    for (const auto& run : runs)
    {
        const uint64_t d = render (run);
        total.addBytes (&d, sizeof (d));
        std::printf ("%016" PRIx64 "  %s\n", d, run.name.c_str());
        std::fflush (stdout);
    }
    std::printf ("%016" PRIx64 "  all %zu settings\n", total.value, runs.size());
    return 0;
}
