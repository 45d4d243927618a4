#pragma once

// How an LV2 host built on JUCE's hosting classes keeps the 9V-210 LV2 plug-in's state: a
// lilv Turtle document with the port values and the plug-in's state document as one string
// property. Shared by the host tests and the validator, which see only the built bundle.
#include <juce_core/juce_core.h>

#include <array>
#include <cmath>
#include <optional>

namespace t9vlv2state
{
inline constexpr const char* stateKey = "https://www.tessaro-audio.com/plugins/9v210#state>";
inline constexpr char containerMagic[4] = { 'V', 'C', '2', '!' };
inline constexpr std::array<const char*, 17> portSymbols{ "Gain",     "Output",  "Link", "HiBoost", "HiFreq",
                                                          "LowBoost", "LowFreq", "Eq",   "Pol",     "Analog",
                                                          "LP",       "LPSlope", "LPOn", "HP",      "HPSlope",
                                                          "HPOn",     "enabled" };

// The LV2 plug-in keeps its state document as a string property under this key; the host
// writes it into its Turtle as a quoted literal, short ("...") or long ("""...""").

struct Lv2StateLiteral
{
    int start = -1, end = -1; // the characters between the quotes
    bool isLong = false;
};

inline Lv2StateLiteral findStateLiteral (const juce::String& turtle)
{
    const int key = turtle.indexOf (stateKey);
    const int open = key < 0 ? -1 : turtle.indexOfChar (key, '"');
    if (open < 0)
        return {};
    if (turtle.substring (open, open + 3) == "\"\"\"")
    {
        const int close = turtle.indexOf (open + 3, "\"\"\"");
        return close < 0 ? Lv2StateLiteral{} : Lv2StateLiteral{ open + 3, close, true };
    }
    for (int i = open + 1; i < turtle.length(); ++i)
    {
        if (turtle[i] == '\\')
            ++i;
        else if (turtle[i] == '"')
            return { open + 1, i, false };
    }
    return {};
}

inline juce::String unescapeTurtle (const juce::String& text)
{
    juce::String out;
    for (int i = 0; i < text.length(); ++i)
    {
        if (text[i] == '\\' && i + 1 < text.length())
        {
            const auto c = text[++i];
            out << (c == 'n' ? juce::String ("\n") : c == 't' ? juce::String ("\t") : juce::String::charToString (c));
        }
        else
            out << juce::String::charToString (text[i]);
    }
    return out;
}

inline juce::String escapeTurtle (const juce::String& text)
{
    return text.replace ("\\", "\\\\").replace ("\"", "\\\"").replace ("\n", "\\n");
}

// The plug-in's container around a document's text, as the plug-in itself writes it.
inline juce::MemoryBlock containerOf (const juce::String& document)
{
    juce::MemoryBlock block;
    block.append (containerMagic, 4);
    const auto length = juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (document.getNumBytesAsUTF8()));
    block.append (&length, 4);
    block.append (document.toRawUTF8(), document.getNumBytesAsUTF8());
    const char zero = 0;
    block.append (&zero, 1);
    return block;
}

// The document's text inside a container (magic, length, text, zero byte), read as the
// plug-in reads it: the length field cut to the data, the text ending at a zero byte.
inline juce::String documentOf (const juce::MemoryBlock& container)
{
    if (container.getSize() < 9)
        return {};
    const auto* bytes = static_cast<const char*> (container.getData());
    const auto declared = static_cast<size_t> (juce::ByteOrder::littleEndianInt (bytes + 4));
    const auto available = juce::jmin (declared, container.getSize() - 8);
    size_t length = 0;
    while (length < available && bytes[8 + length] != 0)
        ++length;
    return juce::String::fromUTF8 (bytes + 8, static_cast<int> (length));
}

// The plug-in's container, cut out of a host state; empty when there is none.
inline juce::MemoryBlock containerIn (const juce::String& turtle)
{
    const auto literal = findStateLiteral (turtle);
    if (literal.start < 0)
        return {};
    const auto text = turtle.substring (literal.start, literal.end);
    return containerOf (literal.isLong ? text : unescapeTurtle (text));
}

// The LV2 port value that shows a normalised value, within the port's range, as the
// plug-in shows it: the frequencies in Hz on their law, the steps rounded, "Bypass" as
// "enabled".
// A step as the port shows it: the laws' truncation; a negative step is stored wrapped
// around to a huge one, which the port shows as its last step.
inline float stepShown (float scaled, float last)
{
    const double step = std::trunc (static_cast<double> (scaled) + 0.5);
    return std::isnan (step) ? 0.0f
                             : (step < 0.0 ? last : static_cast<float> (juce::jmin (step, static_cast<double> (last))));
}

inline float lv2PortValue (int index, float v)
{
    const auto within = [] (float x, float lo, float hi) { return std::isnan (x) ? lo : juce::jlimit (lo, hi, x); };
    switch (index)
    {
        case 0:
        case 1:
            return within (v * 48.0f - 24.0f, -24.0f, 24.0f);
        case 3:
        case 5:
            return within (v * 100.0f, 0.0f, 100.0f);
        case 4:
        case 6:
            return stepShown (v * 2.0f, 2.0f);
        case 11:
        case 14:
            return stepShown (v * 4.0f, 4.0f);
        case 10:
        case 13:
            return within (static_cast<float> (std::pow (10.0, 3.0 * v + 1.3010299957)), 20.0f, 20000.0f);
        case 16:
            return v != 0.0f ? 0.0f : 1.0f;
        default:
            return v >= 0.5f ? 1.0f : 0.0f;
    }
}

// An LV2 host saves the ports with the plug-in's state, and they agree with its document:
// rewrites the port values of a host state to show the given values.
inline std::optional<float> valueAt (const std::array<std::optional<float>, 17>& values, int i)
{
    return values[static_cast<size_t> (i)];
}

template <typename Values>
std::optional<float> valueAt (const Values& values, int i)
{
    return values[static_cast<size_t> (i)];
}

template <typename Values>
juce::String withPortValues (juce::String turtle, const Values& values)
{
    for (int i = 0; i < 17; ++i)
    {
        const juce::String symbol = portSymbols[static_cast<size_t> (i)];
        const int at = turtle.indexOf ("lv2:symbol \"" + symbol + "\"");
        const int value = at < 0 ? -1 : turtle.indexOf (at, "pset:value ");
        if (value < 0)
            continue;
        const int start = value + 11;
        int end = start;
        while (end < turtle.length() && !juce::CharacterFunctions::isWhitespace (turtle[end]) && turtle[end] != ']' &&
               turtle[end] != ';')
            ++end;
        if (const auto v = valueAt (values, i))
            turtle = turtle.replaceSection (start, end - start, juce::String (lv2PortValue (i, *v), 9));
    }
    return turtle;
}

// The normalised values a container's document holds, by index (the attributes are the
// short names: the port symbols, with "Bypass" for the "enabled" port); missing ones empty.
inline std::optional<std::array<std::optional<float>, 17>> documentValues (const juce::MemoryBlock& container)
{
    const auto xml = juce::XmlDocument::parse (documentOf (container));
    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase ("QVA9V210SETTINGS"))
        return std::nullopt;
    std::array<std::optional<float>, 17> values{};
    for (size_t i = 0; i < values.size(); ++i)
    {
        const juce::String name = i == 16 ? "Bypass" : portSymbols[i];
        if (xml->hasAttribute (name))
            values[i] = static_cast<float> (xml->getDoubleAttribute (name));
    }
    return values;
}

// A host state with the container's document in place of the plug-in's, and the ports
// showing its values (values: the document's normalised values, when it has them all).
template <typename Values>
juce::String replaceState (const juce::String& turtle, const juce::MemoryBlock& container, const Values* values)
{
    const auto literal = findStateLiteral (turtle);
    if (literal.start < 0)
        return {};
    const int start = literal.isLong ? literal.start - 3 : literal.start - 1;
    const int end = literal.isLong ? literal.end + 3 : literal.end + 1;
    auto replaced = turtle.replaceSection (start, end - start, "\"" + escapeTurtle (documentOf (container)) + "\"");
    return values != nullptr ? withPortValues (replaced, *values) : replaced;
}
} // namespace t9vlv2state
