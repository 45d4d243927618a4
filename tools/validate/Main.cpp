// t9v210_validate: loads a built 9V-210 bundle (VST3 or LV2) the way demanding hosts do and
// stresses it. Usage:
//   t9v210_validate [--seed N] [--states DIR] [--only TEXT] [--strict-realtime] [--uri URI] BUNDLE
//   t9v210_validate --write-states DIR BUNDLE   (records the saved-state table)
#include "RealtimeProbe.h"
#include "Validator.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <limits>

using namespace t9validate;

namespace
{
struct Options
{
    uint32_t seed = 210;
    juce::File bundle, states, writeStates;
    juce::String only, uri;
    bool strict = false;
};

// A seed is a whole number from 0 to 2^32 - 1, written in decimal digits only.
bool parseSeed (const juce::String& text, uint32_t& seed)
{
    if (text.isEmpty() || text.length() > 10 || !text.containsOnly ("0123456789"))
        return false;
    const auto value = text.getLargeIntValue();
    if (value > std::numeric_limits<uint32_t>::max())
        return false;
    seed = static_cast<uint32_t> (value);
    return true;
}

bool parse (int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i)
    {
        const juce::String a (argv[i]);
        const bool hasValue = i + 1 < argc;
        if (a == "--seed" && hasValue)
        {
            const juce::String text (argv[++i]);
            if (!parseSeed (text, o.seed))
            {
                std::cout << "t9v210_validate: bad --seed '" << text << "' (expected a whole number from 0 to "
                          << std::numeric_limits<uint32_t>::max() << ")\n";
                return false;
            }
        }
        else if (a == "--states" && hasValue)
            o.states = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
        else if (a == "--write-states" && hasValue)
            o.writeStates = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
        else if (a == "--only" && hasValue)
            o.only = argv[++i];
        else if (a == "--uri" && hasValue)
            o.uri = argv[++i];
        else if (a == "--strict-realtime")
            o.strict = true;
        else if (!a.startsWith ("--") && o.bundle == juce::File())
            o.bundle = juce::File::getCurrentWorkingDirectory().getChildFile (a);
        else
            return false;
    }
    return o.bundle.exists();
}

// The command line that runs the same checks again, quoted for a POSIX shell.
juce::String replayCommand (const Options& o)
{
    const auto quote = [] (const juce::String& text) { return "'" + text.replace ("'", "'\\''") + "'"; };
    juce::String command = "t9v210_validate --seed " + juce::String (o.seed);
    if (o.uri.isNotEmpty())
        command << " --uri " << quote (o.uri);
    if (o.states != juce::File())
        command << " --states " << quote (o.states.getFullPathName());
    if (o.only.isNotEmpty())
        command << " --only " << quote (o.only);
    if (o.strict)
        command << " --strict-realtime";
    return command + " " + quote (o.bundle.getFullPathName());
}

int run (const Options& o)
{
    PluginHost host (o.bundle, o.uri);
    if (!host.isLoaded())
    {
        std::cout << "t9v210_validate: " << host.loadError() << "\n";
        return 1;
    }
    Context ctx{ host, o.seed, std::mt19937 (o.seed), o.states, o.strict };

    // The first instance loads the binary: it must be the one in this bundle, not a copy
    // installed elsewhere under the same identity.
    {
        auto first = ctx.create();
        const auto loaded = host.loadedModulePath();
        if (first == nullptr || juce::File (loaded) != juce::File (host.expectedModulePath()))
        {
            std::cout << "t9v210_validate: loaded \"" << loaded << "\" instead of " << host.expectedModulePath()
                      << "\n";
            return 1;
        }
        rt::setPluginModule (loaded.toStdString());
    }

    if (o.writeStates != juce::File())
    {
        const bool ok = writeStateTable (ctx, o.writeStates);
        std::cout << (ok ? "wrote " : "could not write ") << o.writeStates.getFullPathName() << "\n";
        return ok ? 0 : 1;
    }

    // The real-time check judges the calls of the others, so it always runs; --only must
    // still choose at least one of those.
    std::vector<Check> checks;
    size_t chosen = 0;
    for (auto group : { lifecycleChecks(), parameterChecks(), processingChecks(), stateChecks(), realtimeChecks() })
        for (auto& c : group)
        {
            const bool alwaysRuns = juce::String (c.name).startsWith ("real-time");
            const bool matches = o.only.isEmpty() || juce::String (c.name).containsIgnoreCase (o.only);
            if (matches && !alwaysRuns)
                ++chosen;
            if (matches || alwaysRuns)
                checks.push_back (c);
        }
    if (chosen == 0)
    {
        std::cout << "t9v210_validate: no check matches --only '" << o.only << "'\n";
        return 2;
    }

    std::cout << "t9v210_validate " << host.formatName() << " " << o.bundle.getFullPathName() << " (seed " << o.seed
              << ")\n";
    rt::takeSummary(); // the first instance's calls above are not judged
    int failedChecks = 0;
    for (auto& c : checks)
    {
        const int before = ctx.failures;
        const auto start = std::chrono::steady_clock::now();
        c.run (ctx);
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - start);
        const bool ok = ctx.failures == before;
        failedChecks += ok ? 0 : 1;
        std::cout << (ok ? "[  OK  ] " : "[FAILED] ") << c.name << " (" << ms.count() << " ms)\n" << std::flush;
    }

    if (failedChecks > 0)
        std::cout << failedChecks << " of " << checks.size() << " checks failed with seed " << o.seed
                  << "; replay with: " << replayCommand (o) << "\n";
    else
        std::cout << "all " << checks.size() << " checks passed (seed " << o.seed << ")\n";
    return failedChecks > 0 ? 1 : 0;
}
} // namespace

int main (int argc, char** argv)
{
    Options o;
    if (!parse (argc, argv, o))
    {
        std::cout
            << "usage: t9v210_validate [--seed N] [--states DIR] [--only TEXT] [--strict-realtime] [--uri URI] BUNDLE\n"
               "       t9v210_validate --write-states DIR BUNDLE\n";
        return 2;
    }
    // JUCE's LV2 host also scans ~/.lv2 and LV2_PATH, where an installed copy of the
    // plug-in would stand in for the bundle under test: give it an empty home.
    const auto home = juce::File::createTempFile ("t9v210-validate-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv ("LV2_PATH");

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce; // the message thread is this one
        result = run (o);
    }
    home.deleteRecursively();
    return result;
}
