#include "processor/UntrustedXml.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <limits>

namespace Tessaro9V::xml
{
namespace
{
// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF). The framework's
// decoder would read past the end of a truncated sequence, so it only ever sees valid text.
bool isValidUtf8 (const unsigned char* text, size_t length) noexcept
{
    size_t i = 0;
    while (i < length)
    {
        const unsigned char lead = text[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        size_t extra = 0;
        unsigned char low = 0x80, high = 0xbf; // allowed range of the first continuation byte
        if (lead >= 0xc2 && lead <= 0xdf)
            extra = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            extra = 2;
            if (lead == 0xe0)
                low = 0xa0;
            else if (lead == 0xed)
                high = 0x9f;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            extra = 3;
            if (lead == 0xf0)
                low = 0x90;
            else if (lead == 0xf4)
                high = 0x8f;
        }
        else
            return false;

        if (length - i <= extra)
            return false;
        if (text[i + 1] < low || text[i + 1] > high)
            return false;
        for (size_t k = 2; k <= extra; ++k)
            if ((text[i + k] & 0xc0) != 0x80)
                return false;
        i += extra + 1;
    }
    return true;
}

bool startsWithIgnoringCase (const char* text, size_t length, const char* prefix) noexcept
{
    const size_t n = std::strlen (prefix);
    if (length < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (juce::CharacterFunctions::toUpperCase (static_cast<juce::juce_wchar> (text[i])) != prefix[i])
            return false;
    return true;
}

// Why the markup is refused, or null. A cheap look at the markup before the real parse, blind to quotes on purpose: the
// framework's parser gives up on a malformed attribute and reads the rest as content, so
// nothing inside a "value" can be trusted to stay a value. Refused are:
// - more element starts than maxNestingDepth allows levels (the parser recurses once per
//   level; counting every start also bounds the depth, whatever closes where);
// - more '=' than maxAttributes (every attribute needs one);
// - a document type declaration (its entities can expand without bound);
// - a processing instruction after the first element start (followed by text, it sends
//   the parser into an endless loop).
const char* implausibleMarkup (const char* text, size_t length) noexcept
{
    int elementStarts = 0;
    int equalsSigns = 0;
    for (size_t i = 0; i < length; ++i)
    {
        if (text[i] == '=' && ++equalsSigns > maxAttributes)
            return "it holds more attributes than the limit";
        if (text[i] != '<' || i + 1 >= length)
            continue;

        const char next = text[i + 1];
        if (next == '/')
            continue;
        if (next == '!')
        {
            if (startsWithIgnoringCase (text + i + 2, length - i - 2, "DOCTYPE"))
                return "it holds a document type declaration";
            continue;
        }
        if (next == '?')
        {
            if (elementStarts > 0)
                return "it holds a processing instruction inside an element";
            continue;
        }
        if (++elementStarts > maxNestingDepth + 1) // the document element plus 64 levels
            return "it holds more nested elements than the limit";
    }
    return nullptr;
}

// XML's legal characters. A reference to anything else (zero, a surrogate, beyond U+10FFFF
// or a value that wraps in the framework's 32-bit character type) becomes a lone or
// truncated UTF-8 byte in the parsed text, and the framework's string iteration then steps
// over the terminating zero.
bool isLegalXmlCharacter (std::uint64_t c) noexcept
{
    return c == 0x9 || c == 0xa || c == 0xd || (c >= 0x20 && c <= 0xd7ff) || (c >= 0xe000 && c <= 0xfffd) ||
           (c >= 0x10000 && c <= 0x10ffff);
}

// Every '&' must start a complete reference: one of XML's five predefined entities (no
// other names exist without a document type, which is refused) or a numeric reference
// ("&#" digits ";" or "&#x" hex digits ";") within the digit counts the framework's parser
// reads (12 decimal, 8 hexadecimal) that names a legal character. The framework's parser
// scans a malformed reference past the end of its text, and parses an unknown name that
// starts with '<' as markup from a copy cut at the first ';', where the same happens.
bool hasWellFormedReferences (const char* text, size_t length) noexcept
{
    for (size_t i = 0; i < length; ++i)
    {
        if (text[i] != '&')
            continue;
        if (i + 1 >= length)
            return false;
        if (text[i + 1] != '#')
        {
            bool known = false;
            for (const char* name : { "AMP;", "LT;", "GT;", "QUOT;", "APOS;" })
                if (startsWithIgnoringCase (text + i + 1, length - i - 1, name))
                {
                    known = true;
                    i += std::strlen (name);
                    break;
                }
            if (!known)
                return false;
            continue;
        }
        size_t j = i + 2;
        const bool hex = j < length && (text[j] == 'x' || text[j] == 'X');
        if (hex)
            ++j;
        const size_t firstDigit = j;
        const size_t maxDigits = hex ? 8 : 12;
        std::uint64_t value = 0;
        while (j < length && j - firstDigit < maxDigits)
        {
            const int digit = hex ? juce::CharacterFunctions::getHexDigitValue (
                                        static_cast<juce::juce_wchar> (static_cast<unsigned char> (text[j])))
                                  : (std::isdigit (static_cast<unsigned char> (text[j])) != 0 ? text[j] - '0' : -1);
            if (digit < 0)
                break;
            value = value * (hex ? 16u : 10u) + static_cast<std::uint64_t> (digit);
            ++j;
        }
        if (j == firstDigit || j >= length || text[j] != ';' || !isLegalXmlCharacter (value))
            return false;
        i = j;
    }
    return true;
}
} // namespace

std::unique_ptr<juce::XmlElement> parseUntrusted (const char* text, size_t length, juce::String* reason)
{
    const auto refuse = [reason] (const char* why) -> std::unique_ptr<juce::XmlElement>
    {
        if (reason != nullptr)
            *reason = why;
        return nullptr;
    };
    if (text == nullptr || length == 0)
        return refuse ("the text is empty");
    if (length > static_cast<size_t> (std::numeric_limits<int>::max()))
        return refuse ("the text is too long");
    if (!isValidUtf8 (reinterpret_cast<const unsigned char*> (text), length))
        return refuse ("the text is not valid UTF-8");
    if (const auto* why = implausibleMarkup (text, length))
        return refuse (why);
    if (!hasWellFormedReferences (text, length))
        return refuse ("it holds an unknown entity, a malformed character reference or one to an illegal character");
    auto element = juce::parseXML (juce::String::fromUTF8 (text, static_cast<int> (length)));
    if (element == nullptr)
        return refuse ("it is not well-formed XML");
    return element;
}

} // namespace Tessaro9V::xml
