/*
 * Turns the command-line words into an Options value and builds the usage text. One table of
 * option rows drives both: each row holds the option's names, the form of its value, its help
 * lines and a reader function that stores the value or returns an error. parseArguments walks the
 * words, passes each option's value to its reader, collects everything else as names, and stops at
 * the first error. Afterwards the number of names decides between rendering, list-or-plot only,
 * and an error. Numbers are parsed with from_chars, which does not depend on the locale.
 */
#include "RenderOptions.h"

#include "processor/ParameterText.h"

#include <array>
#include <charconv>
#include <cmath>

namespace t9render
{
// For example, " +0.5 " gives 0.5. "0.5dB" is refused because parsing stops at the 'd'; "inf"
// parses but fails isfinite, and "1e999" is out of range.
std::optional<double> parseNumber (const juce::String& text)
{
    const auto utf8 = text.trim().toStdString();
    if (utf8.empty())
        return std::nullopt;
    const char* begin = utf8.data();
    const char* end = begin + utf8.size();
    if (*begin == '+')
        ++begin; // from_chars refuses a leading plus, people type it
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars (begin, end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite (value))
        return std::nullopt;
    return value;
}

// Unlike parseNumber, no leading plus is skipped, so "+3" is refused, and so are "3.0" and values
// beyond int.
std::optional<int> parseInteger (const juce::String& text)
{
    const auto utf8 = text.trim().toStdString();
    if (utf8.empty())
        return std::nullopt;
    const char* begin = utf8.data();
    const char* end = begin + utf8.size();
    int value = 0;
    const auto [ptr, ec] = std::from_chars (begin, end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

namespace
{
constexpr int maxBlockSize = 65536;

juce::String parseAssignment (const juce::String& text, ParameterAssignment& result)
{
    // Split at the first '=', so any later '=' stays in the value.
    const int equals = text.indexOfChar ('=');
    // -1 means there is no '=' and 0 means there is no name before it; both are refused. "gain =
    // -6dB" gives the name "gain" and the value "-6dB".
    if (equals <= 0)
        return "--set expects NAME=VALUE, got '" + text + "'";
    result.name = text.substring (0, equals).trim();
    result.valueText = text.substring (equals + 1).trim();
    if (result.valueText.isEmpty())
        return "--set " + result.name + " has no value";
    return {};
}

juce::String parsePlotSize (const juce::String& text, Options& options)
{
    // Either case is accepted, so "900X540" splits at index 3 into 900 and 540.
    const int x = text.indexOfIgnoreCase ("x");
    const auto width = x > 0 ? parseInteger (text.substring (0, x)) : std::nullopt;
    const auto height = x > 0 ? parseInteger (text.substring (x + 1)) : std::nullopt;
    // All four bounds are inclusive: 200x150 and 8000x8000 are both accepted.
    if (!width || !height || *width < 200 || *height < 150 || *width > 8000 || *height > 8000)
        return "bad --plot-size '" + text + "' (expected WxH, from 200x150 to 8000x8000)";
    options.plotWidth = *width;
    options.plotHeight = *height;
    return {};
}

juce::String readProgram (const juce::String& value, Options& options)
{
    // The program text is trimmed, while state and plot file names are kept exactly as given.
    options.program = value.trim();
    return options.program.isEmpty() ? "--program needs a program number or name (see --list)" : juce::String();
}

juce::String readState (const juce::String& value, Options& options)
{
    options.stateFile = value;
    return value.isEmpty() ? "--state needs a file name" : juce::String();
}

juce::String readAssignment (const juce::String& value, Options& options)
{
    ParameterAssignment assignment;
    auto error = parseAssignment (value, assignment);
    if (error.isEmpty())
        options.assignments.push_back (assignment);
    return error;
}

juce::String readBits (const juce::String& value, Options& options)
{
    const auto bits = parseInteger (value);
    if (!bits || (*bits != 16 && *bits != 24 && *bits != 32))
        return "bad --bits '" + value + "' (expected 16, 24 or 32)";
    options.bits = *bits;
    return {};
}

juce::String readBlock (const juce::String& value, Options& options)
{
    const auto block = parseInteger (value);
    if (!block || *block < 1 || *block > maxBlockSize)
        return "bad --block '" + value + "' (expected a whole number from 1 to 65536)";
    options.blockSize = *block;
    return {};
}

juce::String readPlot (const juce::String& value, Options& options)
{
    options.plotFile = value;
    return value.isEmpty() ? "--plot needs a file name" : juce::String();
}

// One option: its names, what its value looks like (empty for a switch), the lines of its
// help, and how it goes into the options (the error, or empty).
struct OptionRow
{
    // Compared by exact text, so "--bits=24" matches no row and is reported as an unknown option.
    const char* name;
    // Null when the option has no short form.
    const char* alias;
    // An empty string marks a switch that takes no value; parseArguments tests its first
    // character.
    const char* valueForm;
    std::array<const char*, 4> help; // unused lines are null
    // Returns an empty string on success, otherwise a one-line error.
    juce::String (*read) (const juce::String& value, Options& options);
};

// In the order the usage lists them.
const OptionRow optionRows[] = {
    { "--program", nullptr, "N|NAME", { "load factory program N (0..10) or the program of that name" }, readProgram },
    { "--state", nullptr, "FILE", { "load a saved state (blob or its XML document)" }, readState },
    { "--set",
      nullptr,
      "NAME=VALUE",
      { "set a parameter (long or short name): a plain number is a",
        "normalised value 0..1, otherwise give units as --list", "shows them (-6dB, 8kHz, 24dB/oct, off); repeatable;",
        "applied after --program and --state" },
      readAssignment },
    { "--bits", nullptr, "16|24|32", { "output sample format (default 32: 32-bit float)" }, readBits },
    { "--block", nullptr, "N", { "processing block size in samples, 1..65536 (default 512)" }, readBlock },
    { "--plot", nullptr, "FILE.png", { "draw the magnitude response (Analog off) of the settings" }, readPlot },
    { "--plot-size", nullptr, "WxH", { "size of the plot in pixels (default 900x540)" }, parsePlotSize },
    { "--list",
      nullptr,
      "",
      { "print the parameters with their values, and the programs" },
      [] (const juce::String&, Options& options)
      {
          // Switches ignore the value they are given, which is always empty.
          options.list = true;
          return juce::String();
      } },
    { "--help",
      "-h",
      "",
      { "show this text" },
      [] (const juce::String&, Options& options)
      {
          options.help = true;
          return juce::String();
      } },
};

const OptionRow* findOption (const juce::String& arg)
{
    for (const auto& row : optionRows)
        if (arg == row.name || (row.alias != nullptr && arg == row.alias))
            return &row;
    return nullptr;
}
} // namespace

juce::String usageText()
{
    juce::String text = "Usage: t9v210-render [options] INPUT OUTPUT\n"
                        "       t9v210-render [options] --plot FILE.png\n"
                        "       t9v210-render [options] --list\n"
                        "\n"
                        "Processes a WAV, AIFF or FLAC file (mono or stereo) through the 9V-210 processor\n"
                        "and writes a WAV file. OUTPUT must be a new name or a regular file (replaced as a\n"
                        "whole when the render is complete); '-', directories and devices are refused.\n"
                        "\n"
                        "Options:\n";
    // Names and value forms are padded to this width, so each help line starts in the same column.
    constexpr int helpColumn = 21;
    for (const auto& row : optionRows)
    {
        juce::String names =
            row.alias != nullptr ? juce::String (row.alias) + ", " + row.name : juce::String (row.name);
        if (*row.valueForm != 0)
            names << " " << row.valueForm;
        bool first = true;
        // Stops at the first null line; continuation lines leave the names column blank.
        for (const char* line : row.help)
        {
            if (line == nullptr)
                break;
            text << "  " << (first ? names : juce::String()).paddedRight (' ', helpColumn) << line << "\n";
            first = false;
        }
    }
    return text;
}

juce::String resolveValue (int index, const ParameterAssignment& assignment, float& value)
{
    const auto& name = assignment.name;
    const auto& text = assignment.valueText;
    const auto forms = "a normalised value 0..1 or " + juce::String (Tessaro9V::presentation::acceptedForms (index));
    // A plain number is tried first, so "0.5" is always a normalised value; "-6" is refused as
    // outside 0..1 rather than passed on to the unit reader, which "-6dB" reaches.
    if (const auto number = parseNumber (text))
    {
        if (*number < 0.0 || *number > 1.0)
            return "value " + text + " for " + name + " is outside 0..1 (a plain number is a normalised value; " +
                   "with units give " + juce::String (Tessaro9V::presentation::acceptedForms (index)) + ")";
        value = static_cast<float> (*number);
        return {};
    }
    // The parameter's own text reader takes values with units; nullopt falls through to the error
    // below.
    if (const auto parsed = Tessaro9V::presentation::valueForText (index, text.toStdString()))
    {
        value = *parsed;
        return {};
    }
    return "malformed value '" + text + "' for " + name + " (expected " + forms + ")";
}

ParseResult parseArguments (const juce::StringArray& arguments)
{
    ParseResult result;
    auto& options = result.options;
    juce::StringArray positional;

    // The loop stops at the first error because of result.ok().
    for (int i = 0; i < arguments.size() && result.ok(); ++i)
    {
        const auto& arg = arguments[i];
        if (const auto* option = findOption (arg))
        {
            // An option that takes a value consumes the next word even if it starts with '-', so
            // "--state --list" names a state file called "--list".
            if (*option->valueForm == 0)
                result.error = option->read ({}, options);
            else if (i + 1 >= arguments.size())
                result.error = arg + " needs a value";
            else
                result.error = option->read (arguments[++i], options);
        }
        else if (arg == "--")
        {
            // Everything after "--" is a name, which lets a file called "-x" be given.
            for (++i; i < arguments.size(); ++i)
                positional.add (arguments[i]);
        }
        else if (arg.startsWith ("-") && arg.length() > 1)
            result.error = "unknown option '" + arg + "'";
        else
            positional.add (arg);
    }

    // Help returns before the name count is checked, so "--help" alone succeeds.
    if (!result.ok() || options.help)
        return result;

    // Two names mean a render; --plot may be added and then both are done.
    if (positional.size() == 2)
    {
        options.input = positional[0];
        options.output = positional[1];
        // An empty word, such as "" typed on the command line, is caught here rather than later.
        if (options.input.isEmpty())
            result.error = "the input name is empty";
        else if (options.output.isEmpty())
            result.error = "the output name is empty";
    }
    else if (positional.isEmpty() && (options.list || options.plotFile.isNotEmpty()))
    {
        // listing or plotting only: no audio needed
    }
    else if (positional.size() == 1)
        result.error = "missing OUTPUT file (usage: t9v210-render [options] INPUT OUTPUT)";
    else if (positional.isEmpty())
        result.error = "missing INPUT and OUTPUT files (usage: t9v210-render [options] INPUT OUTPUT)";
    else
        result.error = "too many file arguments (usage: t9v210-render [options] INPUT OUTPUT)";

    return result;
}
} // namespace t9render
