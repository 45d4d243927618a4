// Times LV2 plug-ins on the same 10 s of stereo 48 kHz pink noise in 256-frame blocks:
// the 9V-210 bundle (in two settings) and other plug-ins given by URI, all in one run.
// Each figure is ns of thread CPU time per stereo frame, net of a pass-through baseline
// (the same loop with the block copied but not processed). Each other plug-in is set up
// as the same channel strip (high-pass 80 Hz 12 dB/oct, low shelf 100 Hz +4 dB, bell
// 1.5 kHz +6 dB, high shelf 8 kHz +3 dB, low-pass 16 kHz 12 dB/oct; a saturator at drive 3,
// mix 1) by its control ports, because defaults that switch the work off measure nothing.
// A plug-in without a known set-up, or a port that cannot be set, ends the run.
//
// Usage: t9v210_peer_bench BUNDLE_DIR OUR_URI [PEER_URI ...]
#include "../PinkNoise.h"
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <iostream>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int seconds = 10;
constexpr int passes = 3; // the best of three, against noise from other work on the machine

double threadSeconds()
{
    timespec t{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + 1e-9 * static_cast<double> (t.tv_nsec);
}

// ns per frame of one pass over the noise; a null processor measures the loop alone.
double timePass (juce::AudioProcessor* processor, const juce::AudioBuffer<float>& noise)
{
    juce::AudioBuffer<float> block (juce::jmax (2, processor != nullptr ? processor->getTotalNumOutputChannels() : 2),
                                    blockSize);
    juce::MidiBuffer midi;
    const int frames = noise.getNumSamples();
    const double start = threadSeconds();
    for (int position = 0; position + blockSize <= frames; position += blockSize)
    {
        block.clear();
        block.copyFrom (0, 0, noise, 0, position, blockSize);
        block.copyFrom (1, 0, noise, 1, position, blockSize);
        if (processor != nullptr)
            processor->processBlock (block, midi);
        midi.clear();
    }
    return (threadSeconds() - start) * 1e9 / frames;
}

double bestOf (juce::AudioProcessor* processor, const juce::AudioBuffer<float>& noise)
{
    double best = 1e30;
    for (int i = 0; i < passes; ++i)
        best = juce::jmin (best, timePass (processor, noise));
    return best;
}

// Sets one of our parameters by the short name that ends its LV2 identifier.
void setOurs (juce::AudioProcessor& p, const char* shortName, float value)
{
    for (auto* parameter : p.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            if (hosted->getParameterID().endsWith (juce::String (":") + shortName))
                parameter->setValue (value);
}

struct Subject
{
    juce::String label;
    juce::String uri;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

// One control port of a peer by its LV2 symbol, in the port's own units.
struct PortValue
{
    const char* symbol;
    float value;
};

struct PeerSetup
{
    const char* uri;
    const char* summary;
    std::vector<PortValue> ports;
};

// Gains as factors where the port takes factors: +4 dB 1.585, +6 dB 1.995, +3 dB 1.413.
// The ports designated as the plug-in's on switch stay as they are: the framework's host
// shows them as its bypass parameter, with the opposite sense.
const std::vector<PeerSetup>& peerSetups()
{
    static const std::vector<PeerSetup> setups{
        { "http://gareus.org/oss/lv2/fil4#stereo",
          "strip: HP 80 Hz 12 dB/oct, LS 100 Hz +4 dB, bell 1.5 kHz +6 dB, HS 8 kHz +3 dB, LP 16 kHz 12 dB/oct",
          { { "HighPass", 1 },
            { "HPfreq", 80 },
            { "HPQ", 0.7f },
            { "LowPass", 1 },
            { "LPfreq", 16000 },
            { "LPQ", 0.7f },
            { "LSsec", 1 },
            { "LSfreq", 100 },
            { "LSgain", 4 },
            { "sec1", 0 },
            { "sec2", 0 },
            { "sec3", 1 },
            { "freq3", 1500 },
            { "q3", 0.6f },
            { "gain3", 6 },
            { "sec4", 0 },
            { "HSsec", 1 },
            { "HSfreq", 8000 },
            { "HSgain", 3 } } },
        { "http://lsp-plug.in/plugins/lv2/para_equalizer_x16_stereo",
          "strip, IIR: HP 80 Hz 12 dB/oct, LS 100 Hz +4 dB, bell 1.5 kHz +6 dB, HS 8 kHz +3 dB, LP 16 kHz 12 dB/oct",
          { { "mode", 0 }, { "ft_0", 2 }, { "fm_0", 0 }, { "s_0", 0 },     { "f_0", 80 },     { "q_0", 0.707f },
            { "ft_1", 5 }, { "fm_1", 0 }, { "s_1", 0 },  { "f_1", 100 },   { "g_1", 1.585f }, { "q_1", 0.707f },
            { "ft_2", 1 }, { "fm_2", 0 }, { "s_2", 0 },  { "f_2", 1500 },  { "g_2", 1.995f }, { "q_2", 0.707f },
            { "ft_3", 3 }, { "fm_3", 0 }, { "s_3", 0 },  { "f_3", 8000 },  { "g_3", 1.413f }, { "q_3", 0.707f },
            { "ft_4", 4 }, { "fm_4", 0 }, { "s_4", 0 },  { "f_4", 16000 }, { "q_4", 0.707f } } },
        { "http://calf.sourceforge.net/plugins/Equalizer8Band",
          "strip: HP 80 Hz 12 dB/oct, LS 100 Hz +4 dB, bell 1.5 kHz +6 dB, HS 8 kHz +3 dB, LP 16 kHz 12 dB/oct",
          { { "bypass", 0 },
            { "hp_active", 1 },
            { "hp_freq", 80 },
            { "hp_mode", 0 },
            { "lp_active", 1 },
            { "lp_freq", 16000 },
            { "lp_mode", 0 },
            { "ls_active", 1 },
            { "ls_freq", 100 },
            { "ls_level", 1.585f },
            { "p1_active", 1 },
            { "p1_freq", 1500 },
            { "p1_level", 1.995f },
            { "p1_q", 0.707f },
            { "hs_active", 1 },
            { "hs_freq", 8000 },
            { "hs_level", 1.413f } } },
        { "http://calf.sourceforge.net/plugins/Saturator",
          "drive 3, mix 1",
          { { "bypass", 0 }, { "drive", 3 }, { "mix", 1 } } },
    };
    return setups;
}

// Sets the ports of a peer's set-up; false when one of them is missing.
bool setUpPeer (juce::AudioProcessor& p, const PeerSetup& setup)
{
    for (const auto& port : setup.ports)
    {
        bool found = false;
        for (auto* parameter : p.getParameters())
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
                if (hosted->getParameterID() == juce::String ("sym:") + port.symbol)
                {
                    // A numeric port shows its range's ends as numbers; an enumeration or a
                    // toggle shows labels, and its values (all from 0 here) are steps.
                    const auto low = parameter->getText (0.0f, 32), high = parameter->getText (1.0f, 32);
                    const auto numeric = [] (const juce::String& t)
                    { return t.isNotEmpty() && t.containsOnly ("0123456789.-+e"); };
                    const float normalised =
                        numeric (low) && numeric (high)
                            ? (port.value - low.getFloatValue()) / (high.getFloatValue() - low.getFloatValue())
                            : port.value / static_cast<float> (juce::jmax (1, parameter->getNumSteps() - 1));
                    parameter->setValue (normalised);
                    if (std::getenv ("T9V_PEER_DEBUG") != nullptr)
                        std::cerr << port.symbol << " " << port.value << " -> " << normalised << " reads "
                                  << parameter->getText (parameter->getValue(), 32) << "\n";
                    found = true;
                }
        if (!found)
        {
            std::cerr << setup.uri << ": no control port '" << port.symbol << "'\n";
            return false;
        }
    }
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::cerr << "usage: t9v210_peer_bench BUNDLE_DIR OUR_URI [PEER_URI ...]\n";
        return 2;
    }
    unsetenv ("DISPLAY"); // no plug-in window is ever opened
    juce::ScopedJuceInitialiser_GUI juce;

    juce::LV2PluginFormat lv2;
    // The system folders are lilv's defaults already; only our bundle's folder is added.
    juce::FileSearchPath paths (argv[1]);
    lv2.searchPathsForPlugins (paths, false, false);

    const auto load = [&] (const juce::String& uri) -> std::unique_ptr<juce::AudioPluginInstance>
    {
        juce::OwnedArray<juce::PluginDescription> types;
        lv2.findAllTypesForFile (types, uri);
        if (types.isEmpty())
        {
            std::cerr << "not found: " << uri << "\n";
            return nullptr;
        }
        juce::String error;
        auto instance = lv2.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
        if (instance == nullptr)
        {
            std::cerr << "cannot load " << uri << ": " << error << "\n";
            return nullptr;
        }
        juce::AudioProcessor::BusesLayout stereo;
        stereo.inputBuses.add (juce::AudioChannelSet::stereo());
        stereo.outputBuses.add (juce::AudioChannelSet::stereo());
        instance->setBusesLayout (stereo); // kept as it is where a plug-in has fixed ports
        instance->prepareToPlay (sampleRate, blockSize);
        return instance;
    };

    std::vector<Subject> subjects;
    for (const char* setting : { "(b) EQ, both filters 36 dB/oct", "(c) everything, Analog" })
        if (auto ours = load (argv[2]))
        {
            const bool analog = juce::String (setting).startsWith ("(c)");
            setOurs (*ours, "Analog", analog ? 1.0f : 0.0f);
            setOurs (*ours, "Eq", 1.0f);
            setOurs (*ours, "HiBoost", 0.5f);
            setOurs (*ours, "LowBoost", 0.5f);
            setOurs (*ours, "LP", 0.8f);
            setOurs (*ours, "LPSlope", 1.0f);
            setOurs (*ours, "LPOn", 1.0f);
            setOurs (*ours, "HP", 0.2f);
            setOurs (*ours, "HPSlope", 1.0f);
            setOurs (*ours, "HPOn", 1.0f);
            subjects.push_back ({ juce::String ("9V-210 ") + setting, argv[2], std::move (ours) });
        }
    for (int i = 3; i < argc; ++i)
        if (auto peer = load (argv[i]))
        {
            const auto& setups = peerSetups();
            const auto setup = std::find_if (setups.begin(), setups.end(),
                                             [&] (const PeerSetup& s) { return juce::String (s.uri) == argv[i]; });
            if (setup == setups.end())
            {
                std::cerr << "no channel-strip set-up for " << argv[i] << "\n";
                return 1;
            }
            if (!setUpPeer (*peer, *setup))
                return 1;
            std::cout << "set up " << peer->getName() << " as " << setup->summary << "\n";
            subjects.push_back ({ peer->getName(), argv[i], std::move (peer) });
        }

    const auto noise = t9vbench::pinkNoise (static_cast<int> (sampleRate) * seconds);
    // One untimed pass each: the LV2 host hands parameter changes over while processing.
    for (auto& s : subjects)
        timePass (s.instance.get(), noise);

    // Each subject must change the signal: one that passes it unchanged measures nothing.
    for (auto& s : subjects)
    {
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        double change = 0.0, level = 0.0;
        for (int position = 0; position + blockSize <= 8 * blockSize; position += blockSize)
        {
            block.copyFrom (0, 0, noise, 0, position, blockSize);
            block.copyFrom (1, 0, noise, 1, position, blockSize);
            s.instance->processBlock (block, midi);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                {
                    const double in = noise.getSample (c, position + i);
                    change += (block.getSample (c, i) - in) * (block.getSample (c, i) - in);
                    level += in * in;
                }
        }
        const double db = 10.0 * std::log10 (juce::jmax (1e-30, change / level));
        std::cout << "output minus input of " << s.label << ": " << juce::String (db, 1) << " dB\n";
        if (db < -100.0)
        {
            std::cout << "WARNING: " << s.label << " passes the signal unchanged here: its figure measures no "
                      << "filtering, and a target against it means nothing\n";
            s.label << " (signal unchanged)";
        }
    }

    const double baseline = bestOf (nullptr, noise);
    std::cout << "pass-through baseline: " << juce::String (baseline, 2) << " ns/frame (subtracted below)\n";

    // The passes take turns, subject after subject, so that a change in the machine's load
    // touches every subject alike; each figure is the best of its passes.
    std::vector<double> net (subjects.size(), 1e30);
    for (int pass = 0; pass < passes; ++pass)
        for (size_t i = 0; i < subjects.size(); ++i)
            net[i] = juce::jmin (net[i], timePass (subjects[i].instance.get(), noise));
    for (auto& n : net)
        n = juce::jmax (0.0, n - baseline);

    for (size_t i = 0; i < subjects.size(); ++i)
        std::cout << juce::String (net[i], 1).paddedLeft (' ', 9) << " ns/frame  " << subjects[i].label << "\n";

    // The targets, as ratios of figures from this run.
    const auto netOf = [&] (const juce::String& labelStart, const juce::String& uri) -> double
    {
        for (size_t i = 0; i < subjects.size(); ++i)
            if (subjects[i].label.startsWith (labelStart) && (uri.isEmpty() || subjects[i].uri == uri))
                return net[i];
        return -1.0;
    };
    struct Target
    {
        const char* ours;
        const char* peerUri;
        const char* peerName;
        double limit;
    };
    const Target targets[] = {
        { "9V-210 (b)", "http://lsp-plug.in/plugins/lv2/para_equalizer_x16_stereo", "LSP para x16", 0.5 },
        { "9V-210 (c)", "http://calf.sourceforge.net/plugins/Saturator", "Calf Saturator", 0.6 },
        { "9V-210 (b)", "http://gareus.org/oss/lv2/fil4#stereo", "x42 fil4", 1.0 },
    };
    for (const auto& t : targets)
    {
        const double ours = netOf (t.ours, {}), peer = netOf ({}, t.peerUri);
        if (ours < 0.0 || peer <= 0.0)
            continue;
        const double ratio = ours / peer;
        std::cout << "target " << juce::String (t.ours).fromFirstOccurrenceOf (" ", false, false)
                  << " <= " << juce::String (t.limit, 1) << " x " << t.peerName << ": " << juce::String (ratio, 2)
                  << " " << (ratio <= t.limit ? "met" : "NOT met") << "\n";
    }
    return 0;
}
