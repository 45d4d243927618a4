// t9v210-render: runs audio files through the 9V-210 processor offline, and plots its
// magnitude response.
#include "ConsoleProgress.h"
#include "OutputFile.h"
#include "Renderer.h"
#include "ResponsePlot.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
using namespace t9render;

// Prints the message to standard error with the program prefix and hands back the exit code, so a
// caller can end with return fail (...).
int fail (const juce::String& message, int exitCode)
{
    std::cerr << "t9v210-render: " << message << std::endl;
    return exitCode;
}

// Relative names are taken from the current working directory.
juce::File resolve (const juce::String& path) { return juce::File::getCurrentWorkingDirectory().getChildFile (path); }

// The program name appears only when --program was given. The rate is shown in kHz with one
// decimal, so 44100 Hz reads "44.1 kHz".
juce::String plotTitle (Processor& processor, const Options& options, double sampleRate)
{
    juce::String title = "9V-210";
    if (options.program.isNotEmpty())
        title << "  " << processor.getProgramName (processor.getCurrentProgram());
    title << "  (Analog off, " << juce::String (sampleRate / 1000.0, 1) << " kHz)";
    return title;
}

// Each step that fails returns at once with its own exit code. The order is: arguments, help,
// output paths, same-file checks, settings, listing, parameter snapshot, render, plot.
int run (const juce::StringArray& arguments)
{
    const auto parsed = parseArguments (arguments);
    if (!parsed.ok())
        return fail (parsed.error, exitUsage);
    const auto& options = parsed.options;
    if (options.help)
    {
        std::cout << usageText();
        return exitOk;
    }

    // Where the results go is settled before anything is read or rendered.
    const bool rendering = options.input.isNotEmpty();
    // Each check stays default-constructed, with an empty target, unless its mode is on.
    OutputCheck output, plot;
    if (rendering)
        if (output = checkOutputPath (options.output, "output"); output.error.isNotEmpty())
            return fail (output.error, exitUsage);
    const bool plotting = options.plotFile.isNotEmpty();
    if (plotting)
        if (plot = checkOutputPath (options.plotFile, "plot file"); plot.error.isNotEmpty())
            return fail (plot.error, exitUsage);
    // Left as an empty File when only listing or plotting, and then never compared.
    const auto input = rendering ? resolve (options.input) : juce::File();

    if (rendering && isSameFile (input, output.target))
        return fail ("output " + options.output + " is the input file; refusing to overwrite it", exitUsage);
    // With plotting alone there is no input or output for the plot file to collide with.
    if (plotting && rendering && (isSameFile (plot.target, input) || isSameFile (plot.target, output.target)))
        return fail ("plot file " + options.plotFile + " is the input or the output file", exitUsage);

    Processor processor;
    if (const auto setup = applySettings (processor, options); setup.error.isNotEmpty())
        return fail (setup.error, setup.exitCode);

    // Printed after applySettings, so the listing shows the values left by --program, --state and
    // every --set.
    if (options.list)
        std::cout << listing (processor);

    // Taken before rendering: the plot shows the settings, whatever the audio does.
    const auto values = parameterValues (processor);
    // Used for the plot when no audio is rendered; with an input file the file's own rate replaces
    // it.
    double sampleRate = 48000.0;

    if (rendering)
    {
        auto opened = openAudioFile (input);
        if (opened.reader == nullptr)
            return fail (opened.error, exitFailure);
        if (opened.warning.isNotEmpty())
            std::cerr << "t9v210-render: warning: " << opened.warning << std::endl;
        const auto& reader = opened.reader;

        const auto channels = static_cast<int> (reader->numChannels);
        if (channels != 1 && channels != 2)
            return fail (input.getFileName() + " has " + juce::String (reader->numChannels) +
                             " channels; only mono and stereo files are supported",
                         exitFailure);
        // Both bounds are inclusive: 8000 Hz and 768000 Hz are accepted.
        if (reader->sampleRate < 8000.0 || reader->sampleRate > 768000.0)
            return fail (input.getFileName() + " has an unsupported sample rate of " +
                             juce::String (reader->sampleRate) + " Hz",
                         exitFailure);
        sampleRate = reader->sampleRate;

        if (!prepareProcessor (processor, channels, sampleRate, options.blockSize))
            return fail ("the processor refused a " + juce::String (channels) + "-channel layout", exitFailure);

        // For example, 441000 samples at 44100 Hz gives 10.00 s; that is not above 10, so
        // ConsoleProgress gets false.
        const double seconds = static_cast<double> (reader->lengthInSamples) / sampleRate;
        std::cout << "input:  " << input.getFileName() << ", " << (channels == 1 ? "mono" : "stereo") << ", "
                  << juce::String (sampleRate, 0) << " Hz, " << juce::String (seconds, 2) << " s" << std::endl;

        RenderReport report;
        ConsoleProgress progress (seconds > 10.0);
        // renderFile returns an error text, or an empty one on success; the lambda passes each
        // fraction it reports on to the progress display.
        const auto error = renderFile (processor, *reader, output.target, options.bits, options.blockSize, report,
                                       [&progress] (double fraction) { progress.update (fraction); });
        // Runs whether or not the render failed, and before any error is printed.
        progress.finish();
        if (error.isNotEmpty())
            return fail (error, exitFailure);

        std::cout << "input:  peak " << formatDbfs (report.input.peakDb()) << ", RMS "
                  << formatDbfs (report.input.rmsDb()) << "\n"
                  << "output: peak " << formatDbfs (report.output.peakDb()) << ", RMS "
                  << formatDbfs (report.output.rmsDb()) << "\n"
                  << "wrote:  " << output.target.getFileName() << " ("
                  << (options.bits == 32 ? juce::String ("32-bit float") : juce::String (options.bits) + "-bit")
                  << " WAV)" << std::endl;
        // These warnings follow a successful write and do not change the exit status, which stays
        // exitOk.
        if (report.input.nonFiniteSamples() > 0)
            std::cerr << "t9v210-render: warning: " << report.input.nonFiniteSamples()
                      << " input samples are not numbers (NaN or infinite)" << std::endl;
        if (report.clippedSamples > 0)
            std::cerr << "t9v210-render: warning: " << report.clippedSamples
                      << " output samples clipped at full scale (use --bits 32 to keep them)" << std::endl;
    }

    if (plotting)
    {
        const auto frequencies = logFrequencies (20.0, 20000.0, options.plotWidth);
        // Measured from the snapshot taken before rendering. The rate is the input file's when one
        // was rendered, otherwise 48000 Hz.
        const auto points = measureResponse (values, sampleRate, options.blockSize, frequencies);
        const auto image = drawResponsePlot (points, options.plotWidth, options.plotHeight,
                                             plotTitle (processor, options, sampleRate));
        if (const auto error = writePng (image, plot.target); error.isNotEmpty())
            return fail (error, exitFailure);
        std::cout << "plot:   " << plot.target.getFileName() << " (" << options.plotWidth << "x" << options.plotHeight
                  << ")" << std::endl;
    }
    return exitOk;
}
} // namespace

int main (int argc, char** argv)
{
    // Fonts and images need the framework initialised; no display is opened.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // Starts at argv[1] to skip the program name; each argument is decoded as UTF-8.
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));
    return run (arguments);
}
