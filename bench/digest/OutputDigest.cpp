// Renders a fixed matrix of settings through the processor and prints a 64-bit digest of
// every output sample (and of the level value) per setting. Optimisations of the audio path
// must leave every line of a setting without Analog unchanged; with Analog, whose nonlinear
// stages may use approximations of the maths functions, every output sample must stay
// within 1e-6 of the reference. The digests depend on the compiler and the C library: the
// stored listing and reference (tests/data) are those of this project's toolchain.
//
// Covered: every factory program with Analog on and off, at 44.1, 48, 96 and 192 kHz, in
// stereo and mono; blocks of varied sizes (0 and 1 sample included, and some longer than the
// blocks' internal scratch buffers); a signal that starts silent, rises through a sine and
// noise to an overdriven section and falls back to silence; a run with parameter changes
// between blocks; and a run with non-finite input samples.
//
// Usage: t9v210_output_digest                 prints one line per setting, then the total
//        t9v210_output_digest --write-reference FILE
//            also stores every referenceStride-th output sample of the settings that ran
//            with Analog on (32-bit floats, in setting, channel and frame order)
//        t9v210_output_digest --check LISTING REFERENCE
//            compares: equal digests for the settings without Analog, and a largest sample
//            difference below 1e-6 for the others; exit status 1 on any difference
#include "processor/T9v210AudioProcessor.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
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

// Every referenceStride-th frame of each channel of a setting with Analog is kept; a
// prime stride walks over every position within the blocks.
constexpr int referenceStride = 397;
constexpr double analogTolerance = 1.0e-6;

struct Result
{
    uint64_t digest = 0;
    bool analogSeen = false;    // Analog was on in at least one block
    std::vector<float> sampled; // every referenceStride-th frame, channel after channel
};

Result render (const Run& run)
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
    Result result;
    std::vector<std::vector<float>> output (static_cast<size_t> (run.channels));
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
        result.analogSeen = result.analogSeen || processor.getParameter (Tessaro9V::kAnalog) >= 0.5f;
        processor.processBlock (buffer, midi);
        for (int c = 0; c < run.channels; ++c)
        {
            digest.add (buffer.getReadPointer (c), n);
            for (int i = 0; i < n; ++i)
                if ((position + i) % referenceStride == 0)
                    output[static_cast<size_t> (c)].push_back (buffer.getSample (c, i));
        }
        const float level = processor.meterLevel.load();
        digest.addBytes (&level, sizeof (level));
        position += n;
    }
    result.digest = digest.value;
    if (result.analogSeen)
        for (const auto& channel : output)
            result.sampled.insert (result.sampled.end(), channel.begin(), channel.end());
    return result;
}

// Largest difference of two sample sets; non-finite samples must match in kind.
double largestDifference (const float* a, const float* b, size_t count)
{
    double largest = 0.0;
    for (size_t i = 0; i < count; ++i)
    {
        if (std::isnan (a[i]) || std::isnan (b[i]) || std::isinf (a[i]) || std::isinf (b[i]))
        {
            const bool same = (std::isnan (a[i]) && std::isnan (b[i])) || a[i] == b[i];
            if (!same)
                return std::numeric_limits<double>::infinity();
            continue;
        }
        largest = std::max (largest, std::abs (static_cast<double> (a[i]) - static_cast<double> (b[i])));
    }
    return largest;
}

std::map<std::string, uint64_t> readListing (const char* path)
{
    std::map<std::string, uint64_t> listing;
    std::ifstream in (path);
    std::string line;
    while (std::getline (in, line))
        if (line.size() > 18)
            listing[line.substr (18)] = std::strtoull (line.substr (0, 16).c_str(), nullptr, 16);
    return listing;
}

std::vector<float> readFloats (const char* path)
{
    std::ifstream in (path, std::ios::binary);
    std::vector<char> bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    std::vector<float> values (bytes.size() / sizeof (float));
    if (!values.empty())
        std::memcpy (values.data(), bytes.data(), values.size() * sizeof (float));
    return values;
}
} // namespace

int main (int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool writing = mode == "--write-reference" && argc == 3;
    const bool checking = mode == "--check" && argc == 4;
    if (argc > 1 && !writing && !checking)
    {
        std::fprintf (stderr, "usage: t9v210_output_digest [--write-reference FILE | --check LISTING REFERENCE]\n");
        return 2;
    }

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

    const auto listing = checking ? readListing (argv[2]) : std::map<std::string, uint64_t>();
    const auto reference = checking ? readFloats (argv[3]) : std::vector<float>();
    std::vector<float> written;
    size_t referenceAt = 0;
    int failures = 0;

    Digest total;
    for (const auto& run : runs)
    {
        const Result r = render (run);
        total.addBytes (&r.digest, sizeof (r.digest));
        std::printf ("%016" PRIx64 "  %s", r.digest, run.name.c_str());
        if (checking)
        {
            if (!r.analogSeen)
            {
                const auto stored = listing.find (run.name);
                const bool same = stored != listing.end() && stored->second == r.digest;
                std::printf ("   %s", same ? "identical" : "DIFFERS from the stored listing");
                failures += same ? 0 : 1;
            }
            else if (referenceAt + r.sampled.size() > reference.size())
            {
                std::printf ("   reference too short");
                ++failures;
            }
            else
            {
                const double d = largestDifference (r.sampled.data(), reference.data() + referenceAt, r.sampled.size());
                const bool within = d < analogTolerance;
                std::printf ("   largest difference %.3g%s", d, within ? "" : " (ABOVE 1e-6)");
                failures += within ? 0 : 1;
            }
        }
        referenceAt += r.sampled.size();
        written.insert (written.end(), r.sampled.begin(), r.sampled.end());
        std::printf ("\n");
        std::fflush (stdout);
    }
    std::printf ("%016" PRIx64 "  all %zu settings\n", total.value, runs.size());

    if (writing)
    {
        std::ofstream out (argv[2], std::ios::binary);
        out.write (reinterpret_cast<const char*> (written.data()),
                   static_cast<std::streamsize> (written.size() * sizeof (float)));
        if (!out)
            return 1;
    }
    if (checking)
    {
        if (referenceAt != reference.size())
        {
            std::printf ("the reference holds %zu samples, the settings with Analog gave %zu\n", reference.size(),
                         referenceAt);
            ++failures;
        }
        std::printf ("%d difference(s)\n", failures);
        return failures == 0 ? 0 : 1;
    }
    return 0;
}
