// Writes the LV2 bundle's Turtle files from the parameter, port and program tables:
// manifest.ttl (plug-ins, panel, presets), dsp.ttl (ports), presets.ttl (port values) and
// ui.ttl. Presets carry both the port values and the state document; the tool fails when a
// port value would not read back as itself.
// Usage: t9v210_lv2_turtle <bundle folder> <binary file name>
#include "plugin/PluginIdentity.h"
#include "plugin/lv2/Lv2Identity.h"
#include "plugin/lv2/Lv2Ports.h"
#include "processor/FactoryPrograms.h"
#include "processor/T9v210AudioProcessor.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace
{
using namespace Tessaro9V;
using namespace Tessaro9V::lv2;

// Written at the head of each of the four files, so each file can use these prefixes on its own;
// the closing blank line separates them from the first statement.
const char* prefixes = "@prefix doap:  <http://usefulinc.com/ns/doap#> .\n"
                       "@prefix foaf:  <http://xmlns.com/foaf/0.1/> .\n"
                       "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                       "@prefix opts:  <http://lv2plug.in/ns/ext/options#> .\n"
                       "@prefix pg:    <http://lv2plug.in/ns/ext/port-groups#> .\n"
                       "@prefix pprop: <http://lv2plug.in/ns/ext/port-props#> .\n"
                       "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
                       "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                       "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
                       "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                       "@prefix ui:    <http://lv2plug.in/ns/extensions/ui#> .\n"
                       "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
                       "@prefix urid:  <http://lv2plug.in/ns/ext/urid#> .\n"
                       "@prefix bufsz: <http://lv2plug.in/ns/ext/buf-size#> .\n\n";

// A float as a Turtle decimal that reads back as the same float.
std::string number (float value)
{
    // Nine significant digits are enough for any float to read back unchanged, for example 0.1f
    // prints as 0.100000001.
    char text[48];
    std::snprintf (text, sizeof text, "%.9g", static_cast<double> (value));
    // An exponent form is rewritten with eight digits after the point, so its mantissa always
    // carries one; a plain integer such as 20000 gets .0 appended, so Turtle reads 20000.0 as a
    // decimal rather than an integer.
    if (std::strchr (text, 'e') != nullptr)
        std::snprintf (text, sizeof text, "%.8e", static_cast<double> (value));
    else if (std::strchr (text, '.') == nullptr)
        std::strncat (text, ".0", sizeof text - std::strlen (text) - 1);
    return text;
}

// Wraps text in double quotes as a Turtle string, putting a backslash before each quote and
// backslash; other characters are copied as they are.
std::string quoted (const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// Preset names count from one: program 0 becomes <stereo URI>/presets/1, and that URI serves the
// mono plug-in too.
std::string presetUri (int program) { return std::string (stereoUri) + "/presets/" + std::to_string (program + 1); }

// One LV2 plug-in to describe: its URI, the name shown to hosts and its channel count, 2 for
// stereo and 1 for mono.
struct Plugin
{
    const char* uri;
    std::string name;
    int channels;
};

// Writes the port list in index order: one control input per parameter, the level output at
// levelPort, then audio inputs followed by outputs from firstAudioPort, matching how
// Instance::connectPort maps indices; entries are joined with commas and the list ends with a
// period.
void writePorts (std::ostream& out, const Plugin& plugin, const std::array<float, kNumParameters>& defaults)
{
    for (int i = 0; i < kNumParameters; ++i)
    {
        out << "\t[\n\t\ta lv2:InputPort, lv2:ControlPort ;\n"
            << "\t\tlv2:index " << i << " ;\n"
            << "\t\tlv2:symbol " << quoted (portSymbol (i)) << " ;\n"
            << "\t\tlv2:name " << quoted (portLabel (i)) << " ;\n"
            << "\t\tlv2:default " << number (defaults[static_cast<size_t> (i)]) << " ;\n"
            << "\t\tlv2:minimum " << number (portMinimum (i)) << " ;\n"
            << "\t\tlv2:maximum " << number (portMaximum (i));
        if (const char* unit = portUnit (i))
            out << " ;\n\t\tunits:unit units:" << unit;
        switch (portKind (i))
        {
            case PortKind::frequencyHz:
                out << " ;\n\t\tlv2:portProperty pprop:logarithmic";
                break;
            case PortKind::toggle:
                out << " ;\n\t\tlv2:portProperty lv2:toggled, lv2:integer";
                break;
            case PortKind::enabled:
                // The enabled port is also designated lv2:enabled, so hosts can drive it as their
                // bypass.
                out << " ;\n\t\tlv2:portProperty lv2:toggled, lv2:integer ;\n\t\tlv2:designation lv2:enabled";
                break;
            case PortKind::threeStep:
            case PortKind::fiveStep:
                // Three- and five-step ports are enumerations listing each scale point's label and
                // value.
                out << " ;\n\t\tlv2:portProperty lv2:enumeration, lv2:integer";
                for (const auto& point : scalePoints (i))
                    out << " ;\n\t\tlv2:scalePoint [ rdfs:label " << quoted (point.label) << " ; rdf:value "
                        << number (point.value) << " ]";
                break;
            // Gain and percent ports add nothing beyond range and unit.
            case PortKind::gainDb:
            case PortKind::percent:
                break;
        }
        out << "\n\t] , ";
    }
    // The level meter is an output; its default and minimum are both the floor, the value run
    // reports when it cannot process.
    out << "[\n\t\ta lv2:OutputPort, lv2:ControlPort ;\n\t\tlv2:index " << levelPort
        << " ;\n\t\tlv2:symbol \"level\" ;\n\t\tlv2:name \"Level\" ;\n"
        << "\t\tlv2:default " << number (levelFloorDb) << " ;\n\t\tlv2:minimum " << number (levelFloorDb)
        << " ;\n\t\tlv2:maximum " << number (levelCeilingDb) << " ;\n\t\tunits:unit units:db\n\t]";

    // Stereo ports are named in_1, in_2, out_1, out_2 with left and right designations, at indices
    // 18 to 21; mono ones are just in and out, at 18 and 19, with the centre designation.
    const bool stereo = plugin.channels == 2;
    int index = firstAudioPort;
    for (const char* direction : { "Input", "Output" })
        for (int c = 0; c < plugin.channels; ++c)
        {
            const std::string lower = direction[0] == 'I' ? "in" : "out";
            const std::string symbol = stereo ? lower + "_" + std::to_string (c + 1) : lower;
            const std::string name =
                std::string (direction[0] == 'I' ? "In" : "Out") + (stereo ? " " + std::to_string (c + 1) : "");
            const char* designation = !stereo ? "pg:center" : (c == 0 ? "pg:left" : "pg:right");
            out << " , [\n\t\ta lv2:" << direction << "Port, lv2:AudioPort ;\n\t\tlv2:index " << index++
                << " ;\n\t\tlv2:symbol " << quoted (symbol) << " ;\n\t\tlv2:name " << quoted (name)
                << " ;\n\t\tpg:group <" << plugin.uri << "#" << lower << "> ;\n\t\tlv2:designation " << designation
                << "\n\t]";
        }
    out << " .\n\n";
}

// Opened in binary so the text is written byte for byte; returns whether the stream reports no
// error after writing.
bool writeFile (const std::string& path, const std::string& text)
{
    std::ofstream file (path, std::ios::binary);
    file << text;
    return file.good();
}
} // namespace

int main (int argc, char** argv)
{
    // A wrong argument count exits with 2, distinct from the 1 used for a failed check or write.
    if (argc != 3)
    {
        std::cerr << "usage: " << argv[0] << " <bundle folder> <binary file name>\n";
        return 2;
    }
    const std::string folder = argv[1];
    const std::string binary = argv[2];
    const std::string product = identity::productName;
    // The mono entry takes its own URI and the product name with Mono appended.
    const Plugin plugins[] = { { stereoUri, product, 2 }, { monoUri, product + " Mono", 1 } };

    // The ports of a new instance, and of every program, as the processor reports them.
    T9v210AudioProcessor processor;
    // Filled before the preset loop changes programs; moved after it, the defaults would be the
    // last program's values.
    std::array<float, kNumParameters> defaults{};
    for (int i = 0; i < kNumParameters; ++i)
        defaults[static_cast<size_t> (i)] = portFromNormalised (i, processor.getParameter (i));

    std::ostringstream manifest, dsp, presets, ui;
    manifest << prefixes;
    // The manifest names each plug-in's binary and points hosts to dsp.ttl for the rest; the panel
    // points to ui.ttl.
    for (const auto& plugin : plugins)
        manifest << "<" << plugin.uri << ">\n\ta lv2:Plugin ;\n\tlv2:binary <" << binary
                 << "> ;\n\trdfs:seeAlso <dsp.ttl> .\n\n";
    manifest << "<" << uiUri << ">\n\ta ui:X11UI ;\n\tui:binary <" << binary << "> ;\n\trdfs:seeAlso <ui.ttl> .\n\n";

    presets << prefixes;
    // Counts ports whose value fails the read-back check; any failure makes the tool exit with 1
    // before writing a file.
    int failures = 0;
    for (int p = 0; p < numFactoryPrograms; ++p)
    {
        const auto& program = factoryPrograms()[static_cast<size_t> (p)];
        // Each preset is announced in the manifest with its label, applying to both plug-ins, and
        // described in full in presets.ttl.
        manifest << "<" << presetUri (p) << ">\n\ta pset:Preset ;\n\tlv2:appliesTo <" << stereoUri << "> , <" << monoUri
                 << "> ;\n\trdfs:label " << quoted (program.name) << " ;\n\trdfs:seeAlso <presets.ttl> .\n\n";

        // Selecting the program puts its values into the processor, where getParameter and
        // getStateInformation below read them.
        processor.setCurrentProgram (p);
        presets << "<" << presetUri (p) << ">\n\ta pset:Preset ;\n\tlv2:appliesTo <" << stereoUri << "> , <" << monoUri
                << "> ;\n\trdfs:label " << quoted (program.name) << " ;\n\tlv2:port ";
        bool first = true;
        for (int i = 0; i < kNumParameters; ++i)
        {
            if (portKind (i) == PortKind::enabled)
                continue; // a preset leaves the host's bypass alone
            // The port shows the program's value, and reading it back shows it again.
            const float value = portFromNormalised (i, processor.getParameter (i));
            // The round trip prints the value, parses that text with stof, converts it to
            // normalised and back, and compares the result with the original float.
            const float shown = portFromNormalised (i, normalisedFromPort (i, std::stof (number (value)), -1.0f));
            if (shown != value)
            {
                std::cerr << "program " << p << ", port " << portSymbol (i) << ": " << number (value)
                          << " reads back as " << number (shown) << "\n";
                ++failures;
            }
            // The value is written even after a failed check, but then no file is written at all.
            presets << (first ? "" : " , ") << "[\n\t\tlv2:symbol " << quoted (portSymbol (i)) << " ;\n\t\tpset:value "
                    << number (value) << "\n\t]";
            first = false;
        }
        // The document itself, so that hosts restoring the preset get the stored values exactly.
        juce::MemoryBlock container;
        processor.getStateInformation (container);
        // Skips the container's eight header bytes and its terminating zero, leaving only the
        // document text; Instance::restore rebuilds the same container from this string.
        const std::string document (static_cast<const char*> (container.getData()) + 8, container.getSize() - 9);
        presets << " ;\n\tstate:state [\n\t\t<" << stateKeyUri << "> " << quoted (document) << "\n\t] .\n\n";
    }

    dsp << prefixes;
    // Declares the state key as a property, so the state:state entries in presets.ttl refer to a
    // described term.
    dsp << "<" << stateKeyUri << ">\n\ta rdf:Property ;\n\trdfs:label \"state document\" ;\n"
        << "\trdfs:comment \"The plug-in's saved settings as one XML element.\" .\n\n";
    for (const auto& plugin : plugins)
    {
        // Minor and micro versions are the middle and low bytes of the version code, for example
        // 0x010203 gives minor 2 and micro 3.
        dsp << "<" << plugin.uri << ">\n\ta lv2:Plugin , doap:Project ;\n"
            << "\tdoap:name " << quoted (plugin.name) << " ;\n"
            << "\trdfs:comment " << quoted (identity::description) << " ;\n"
            << "\tdoap:maintainer [\n\t\tfoaf:name " << quoted (identity::manufacturer) << " ;\n\t\tfoaf:homepage <"
            << identity::website << "> ;\n\t\tfoaf:mbox <mailto:" << identity::email << ">\n\t] ;\n"
            << "\tlv2:minorVersion " << ((identity::versionCode >> 8) & 0xff) << " ;\n"
            << "\tlv2:microVersion " << (identity::versionCode & 0xff) << " ;\n"
            << "\tlv2:optionalFeature lv2:hardRTCapable , urid:map , opts:options , bufsz:boundedBlockLength ;\n"
            << "\tlv2:extensionData state:interface ;\n"
            << "\tui:ui <" << uiUri << "> ;\n"
            << "\tpg:mainInput <" << plugin.uri << "#in> ;\n"
            << "\tpg:mainOutput <" << plugin.uri << "#out> ;\n"
            << "\tlv2:port ";
        writePorts (dsp, plugin, defaults);
        // Both groups take the stereo or mono group type; the output group names the input group
        // as its source.
        const char* group = plugin.channels == 2 ? "pg:StereoGroup" : "pg:MonoGroup";
        dsp << "<" << plugin.uri << "#in>\n\ta " << group << " , pg:InputGroup ;\n\tlv2:symbol \"in\" ;\n"
            << "\trdfs:label \"Input\" .\n\n"
            << "<" << plugin.uri << "#out>\n\ta " << group << " , pg:OutputGroup ;\n\tlv2:symbol \"out\" ;\n"
            << "\trdfs:label \"Output\" ;\n\tpg:source <" << plugin.uri << "#in> .\n\n";
    }

    // The panel asks for notifications of the level port on both plug-ins as plain floats, so it
    // receives the meter value run writes.
    ui << prefixes << "<" << uiUri << ">\n\ta ui:X11UI ;\n"
       << "\tlv2:optionalFeature ui:parent , ui:resize , ui:idleInterface , opts:options , urid:map ;\n"
       << "\topts:supportedOption ui:scaleFactor ;\n"
       << "\tlv2:extensionData ui:idleInterface ;\n"
       << "\tui:portNotification [\n\t\tui:plugin <" << stereoUri << "> ;\n\t\tlv2:symbol \"level\" ;\n"
       << "\t\tui:protocol ui:floatProtocol\n\t] , [\n\t\tui:plugin <" << monoUri << "> ;\n\t\tlv2:symbol \"level\" ;\n"
       << "\t\tui:protocol ui:floatProtocol\n\t] .\n";

    // No file is opened when any preset failed its check.
    if (failures > 0)
        return 1;
    // The && chain stops at the first file that fails to write, so later files are then not
    // written.
    const bool ok = writeFile (folder + "/manifest.ttl", manifest.str()) &&
                    writeFile (folder + "/dsp.ttl", dsp.str()) && writeFile (folder + "/presets.ttl", presets.str()) &&
                    writeFile (folder + "/ui.ttl", ui.str());
    return ok ? 0 : 1;
}
