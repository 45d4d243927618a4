/*
 * Applies the command-line settings to the processor and prepares it for offline processing.
 * applySettings takes a program, then a state file, then each parameter assignment, and stops at
 * the first failure with its exit code; names are matched without regard to letter case. A state
 * file is read up to a size cap, framed as a container when it holds bare XML, and checked by the
 * processor's own reader before it is applied. The remaining functions set the channel layout,
 * copy parameter values in and out, and format the listing.
 */
#include "ProcessorSetup.h"

#include "processor/ParameterText.h"
#include "processor/StateDocument.h"

#include <cstring>

namespace t9render
{
namespace
{
constexpr juce::uint32 stateMagic = Tessaro9V::stateDocument::containerMagic;

// Splits on spaces and tabs and joins with single spaces, so "  Warm   Room\t" becomes "Warm
// Room".
juce::String collapseSpaces (const juce::String& text)
{
    auto words = juce::StringArray::fromTokens (text, " \t", "");
    words.removeEmptyStrings();
    return words.joinIntoString (" ");
}

// Frames an XML text the way the processor's saved state does: magic, length, text, zero.
juce::MemoryBlock containerFor (const char* text, size_t length)
{
    // writeInt writes little-endian. A 10-byte text gives 4 + 4 + 10 + 1 = 19 bytes, and the
    // length field counts only the 10 bytes of text.
    juce::MemoryOutputStream out;
    out.writeInt (static_cast<int> (stateMagic));
    out.writeInt (static_cast<int> (length));
    out.write (text, length);
    out.writeByte (0);
    return out.getMemoryBlock();
}

} // namespace

int findParameter (Processor& processor, const juce::String& name)
{
    // Only the query is trimmed; the processor's names are compared as they are.
    const auto wanted = name.trim();
    // The lowest matching index wins, checking the long name and then the short name at each
    // index.
    for (int i = 0; i < processor.getNumParameters(); ++i)
        if (wanted.equalsIgnoreCase (processor.getParameterName (i)) ||
            wanted.equalsIgnoreCase (processor.getParameterShortName (i)))
            return i;
    return -1;
}

int findProgram (Processor& processor, const juce::String& text)
{
    // Text that parses as an integer is treated only as a number, never as a name. It must lie
    // from 0 to getNumPrograms() - 1, so with 11 programs "12" gives -1.
    if (const auto number = parseInteger (text))
        return juce::isPositiveAndBelow (*number, processor.getNumPrograms()) ? *number : -1;

    const auto wanted = collapseSpaces (text);
    for (int i = 0; i < processor.getNumPrograms(); ++i)
        if (wanted.equalsIgnoreCase (collapseSpaces (processor.getProgramName (i))))
            return i;
    return -1;
}

juce::String loadStateFile (Processor& processor, const juce::File& file)
{
    const auto name = file.getFullPathName();
    if (!file.exists())
        return "state file not found: " + name;
    if (file.isDirectory())
        return "state file " + name + " is a directory";

    // Read at most one byte beyond the cap, so an endless input (a device, a pipe) ends here.
    juce::FileInputStream in (file);
    if (in.failedToOpen())
        return "cannot read state file " + name;
    juce::MemoryBlock data;
    // One byte beyond the cap, 1048577 bytes: reading all of them shows the file is larger than
    // the cap.
    data.setSize (static_cast<size_t> (maxStateFileBytes) + 1);
    const int got = in.read (data.getData(), static_cast<int> (data.getSize()));
    if (got < 0)
        return "cannot read state file " + name;
    if (got > maxStateFileBytes)
        return "state file " + name + " is larger than " + juce::String (maxStateFileBytes / 1024) +
               " KiB; a saved state is a few hundred bytes";
    data.setSize (static_cast<size_t> (got));

    // A saved state goes to the processor as it is; an XML document is framed as one first.
    // Either way the processor's own reader judges it, and what it refuses is an error here.
    const auto* bytes = static_cast<const char*> (data.getData());
    // The first four bytes are read little-endian, the same order containerFor writes them in.
    const bool isContainer = data.getSize() >= 4 && juce::ByteOrder::littleEndianInt (bytes) == stateMagic;
    juce::MemoryBlock blob;
    if (isContainer)
        blob = data;
    else
    {
        size_t offset = 0;
        // A UTF-8 byte-order mark is skipped, so the framed text starts at the XML itself.
        if (data.getSize() >= 3 && std::memcmp (bytes, "\xef\xbb\xbf", 3) == 0)
            offset = 3; // a byte-order mark an editor may have added
        const auto length = data.getSize() - offset;
        // A zero byte anywhere in the text refuses the file before it is framed.
        if (std::memchr (bytes + offset, 0, length) != nullptr)
            return "state file " + file.getFileName() +
                   " is neither a saved state nor an XML document (it holds a zero byte)";
        blob = containerFor (bytes + offset, length);
    }

    juce::String reason;
    // Only a null result is taken as refusal; the reader fills reason with the cause shown in the
    // message.
    if (Tessaro9V::stateDocument::readContainer (blob.getData(), static_cast<int> (blob.getSize()), &reason) == nullptr)
        return "state file " + file.getFileName() + " is refused: " + reason;
    // The processor receives the same bytes its reader has just accepted.
    processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    return {};
}

SetupResult applySettings (Processor& processor, const Options& options)
{
    // Program first, so a state file and every --set can override what the program sets.
    if (options.program.isNotEmpty())
    {
        const int program = findProgram (processor, options.program);
        if (program < 0)
            return { "unknown program '" + options.program + "' (see --list)", exitUsage };
        processor.setCurrentProgram (program);
    }

    if (options.stateFile.isNotEmpty())
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (options.stateFile);
        if (auto error = loadStateFile (processor, file); error.isNotEmpty())
            return { error, exitFailure };
    }

    for (const auto& assignment : options.assignments)
    {
        const int index = findParameter (processor, assignment.name);
        // An unknown name or a bad value is a usage error (exitUsage); a state file that fails is
        // exitFailure.
        if (index < 0)
            return { "unknown parameter '" + assignment.name + "' (see --list)", exitUsage };
        float value = 0.0f;
        if (auto error = resolveValue (index, assignment, value); error.isNotEmpty())
            return { error, exitUsage };
        // value is a normalised 0..1 value, whether typed directly or converted from units.
        processor.setParameter (index, value);
    }
    return {};
}

bool prepareProcessor (Processor& processor, int numChannels, double sampleRate, int blockSize)
{
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    // Channel counts other than 1 or 2 are refused here, even though a stereo layout was built for
    // them above.
    if (numChannels < 1 || numChannels > 2 || !processor.setBusesLayout (layout))
        return false;

    // Marked non-realtime and given its rate and block size before prepareToPlay.
    processor.setNonRealtime (true);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    return true;
}

std::array<float, Tessaro9V::kNumParameters> parameterValues (Processor& processor)
{
    // Reads indices 0 to kNumParameters - 1, matching the size of the array.
    std::array<float, Tessaro9V::kNumParameters> values{};
    for (int i = 0; i < Tessaro9V::kNumParameters; ++i)
        values[static_cast<size_t> (i)] = processor.getParameter (i);
    return values;
}

void setParameterValues (Processor& processor, const std::array<float, Tessaro9V::kNumParameters>& values)
{
    for (int i = 0; i < Tessaro9V::kNumParameters; ++i)
        processor.setParameter (i, values[static_cast<size_t> (i)]);
}

juce::String listing (Processor& processor)
{
    juce::String text = "Parameters (value, normalised value):\n";
    for (int i = 0; i < processor.getNumParameters(); ++i)
    {
        const float value = processor.getParameter (i);
        // Columns: index padded to 4, long name to 20, short name to 10, value text to 12, then
        // the normalised value with 6 decimals.
        text << juce::String (i).paddedLeft (' ', 4) << "  " << processor.getParameterName (i).paddedRight (' ', 20)
             << processor.getParameterShortName (i).paddedRight (' ', 10)
             << juce::String (Tessaro9V::presentation::valueText (i, value)).paddedRight (' ', 12)
             << juce::String (value, 6) << "\n";
    }

    text << "Programs:\n";
    for (int i = 0; i < processor.getNumPrograms(); ++i)
        text << (i == processor.getCurrentProgram() ? " * " : "   ") << juce::String (i).paddedLeft (' ', 2) << "  "
             << processor.getProgramName (i) << "\n";
    return text;
}
} // namespace t9render
