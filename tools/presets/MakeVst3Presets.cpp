// Writes the factory programs as VST3 preset files (.vstpreset), one per program, named by
// the program: the component state is the plug-in's own saved state with that program
// selected, so loading a file restores the program's stored values exactly.
//
// Usage: t9v210-vst3-presets OUTPUT_FOLDER
#include "plugin/ClassIdentifiers.h"
#include "processor/T9v210AudioProcessor.h"

#include <juce_core/juce_core.h>

#include <iostream>

namespace
{
using namespace Tessaro9V;

// The preset file: header ('VST3', version 1, the component's class ID as 32 hex digits,
// the chunk list's offset), the data chunks, then the chunk list (id, offset, size).
juce::MemoryBlock presetFile (const juce::MemoryBlock& componentState, const juce::String& metaInfo)
{
    constexpr juce::int64 headerSize = 48;
    juce::MemoryOutputStream out;
    out.write ("VST3", 4);
    out.writeInt (1);
    const auto classId = classIds::toHex (classIds::component);
    out.write (classId.data(), classId.size());
    const juce::int64 compOffset = headerSize;
    const auto compSize = static_cast<juce::int64> (componentState.getSize());
    const juce::int64 infoOffset = compOffset + compSize;
    const auto infoSize = static_cast<juce::int64> (metaInfo.getNumBytesAsUTF8());
    out.writeInt64 (infoOffset + infoSize); // the chunk list follows the data
    out.write (componentState.getData(), componentState.getSize());
    out.write (metaInfo.toRawUTF8(), static_cast<size_t> (infoSize));

    out.write ("List", 4);
    out.writeInt (2);
    out.write ("Comp", 4);
    out.writeInt64 (compOffset);
    out.writeInt64 (compSize);
    out.write ("Info", 4);
    out.writeInt64 (infoOffset);
    out.writeInt64 (infoSize);
    return out.getMemoryBlock();
}

// The preset's description for hosts that show it: media type, plug-in and preset name.
juce::String metaInfoFor (const juce::String& programName)
{
    juce::XmlElement meta ("MetaInfo");
    const auto attribute = [&meta] (const char* id, const juce::String& value)
    {
        auto* item = meta.createNewChildElement ("Attr");
        item->setAttribute ("id", id);
        item->setAttribute ("value", value);
        item->setAttribute ("type", "string");
    };
    attribute ("MediaType", "VstPreset");
    attribute ("PlugInName", identity::productName);
    attribute ("PlugInCategory", "Fx");
    attribute ("Name", programName);
    return meta.toString();
}

juce::String fileNameFor (const juce::String& programName)
{
    return juce::File::createLegalFileName (programName) + ".vstpreset";
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: t9v210-vst3-presets OUTPUT_FOLDER\n";
        return 2;
    }
    const juce::ScopedJuceInitialiser_GUI juce; // the processor's editor support needs it
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    folder.deleteRecursively();
    if (!folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    for (int program = 0; program < numFactoryPrograms; ++program)
    {
        T9v210AudioProcessor processor;
        processor.setCurrentProgram (program);
        juce::MemoryBlock state;
        processor.getStateInformation (state);

        const auto name = processor.getProgramName (program);
        const auto data = presetFile (state, metaInfoFor (name));
        const auto file = folder.getChildFile (fileNameFor (name));
        if (!file.replaceWithData (data.getData(), data.getSize()))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return 1;
        }
    }
    return 0;
}
