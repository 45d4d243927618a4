#include "processor/StateDocument.h"

#include "processor/UntrustedXml.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace Tessaro9V::stateDocument
{
juce::String formatNumber (double value)
{
    char buffer[64];
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::general, 20);
    return juce::String (buffer, static_cast<size_t> (result.ptr - buffer));
}

namespace
{
// The framework's decimal reader accumulates the exponent in an int and adds to it the
// count of integer digits beyond its 18 significant ones, both without an overflow check.
// This follows the same steps with 64-bit arithmetic: where the framework's sum fits an int
// its own reader runs, and beyond that the value is what it would give for any exponent
// past the double range: an infinity above it, a zero below it (signs kept).
double readDecimal (const juce::String& text) noexcept
{
    constexpr int maxSignificantDigits = 18;
    constexpr std::int64_t saturated = std::int64_t (1) << 40;

    auto p = text.getCharPointer().findEndOfWhitespace();
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = (p.getAndAdvance() == '-');

    std::int64_t extraExponent = 0;
    int numSigFigs = 0;
    bool decimalPoint = false, anyDigit = false;
    for (;; ++p)
    {
        if (p.isDigit())
        {
            anyDigit = true;
            if (*p == '0' && numSigFigs == 0)
                continue;
            if (numSigFigs >= maxSignificantDigits)
            {
                if (!decimalPoint)
                    ++extraExponent;
                continue;
            }
            ++numSigFigs;
        }
        else if (*p == '.' && !decimalPoint)
            decimalPoint = true;
        else
            break;
    }

    std::int64_t exponent = 0;
    if (anyDigit && (*p == 'e' || *p == 'E'))
    {
        ++p;
        bool negativeExponent = false;
        if (*p == '-' || *p == '+')
            negativeExponent = (p.getAndAdvance() == '-');
        for (; p.isDigit(); ++p)
            exponent = std::min (saturated, exponent * 10 + static_cast<std::int64_t> (*p - '0'));
        if (negativeExponent)
            exponent = -exponent;
    }

    const std::int64_t total = extraExponent + exponent;
    const bool frameworkDefined =
        std::abs (exponent) <= std::numeric_limits<int>::max() && std::abs (total) <= std::numeric_limits<int>::max();
    if (frameworkDefined)
        return text.getDoubleValue();
    const double magnitude = total > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -magnitude : magnitude;
}
} // namespace

float readNumber (const juce::String& text) noexcept
{
    const double value = readDecimal (text);
    constexpr double largest = std::numeric_limits<float>::max();
    // Halfway between the largest float and the next power of two: from here on, rounding
    // to nearest gives infinity.
    constexpr double overflowsAt = 0x1.ffffffp127;
    if (std::isfinite (value) && std::abs (value) > largest)
    {
        const float magnitude = std::abs (value) >= overflowsAt ? std::numeric_limits<float>::infinity()
                                                                : std::numeric_limits<float>::max();
        return value < 0.0 ? -magnitude : magnitude;
    }
    return static_cast<float> (value);
}

void writeContainer (const juce::XmlElement& element, juce::MemoryBlock& destData)
{
    {
        juce::MemoryOutputStream out (destData, false);
        out.writeInt (static_cast<int> (containerMagic));
        out.writeInt (0);
        element.writeTo (out, juce::XmlElement::TextFormat().singleLine().withoutHeader());
        out.writeByte (0);
    }
    const auto textLength = static_cast<juce::uint32> (destData.getSize() - 9);
    auto* bytes = static_cast<juce::uint8*> (destData.getData());
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = static_cast<juce::uint8> (textLength >> (8 * i));
}

std::unique_ptr<juce::XmlElement> readContainer (const void* data, int sizeInBytes, juce::String* reason)
{
    const auto refuse = [reason] (const juce::String& why) -> std::unique_ptr<juce::XmlElement>
    {
        if (reason != nullptr)
            *reason = why;
        return nullptr;
    };
    if (data == nullptr || sizeInBytes < 9 || juce::ByteOrder::littleEndianInt (data) != containerMagic)
        return refuse ("it is not a saved state (no container header)");

    const auto declaredLength = static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));
    if (declaredLength <= 0)
        return refuse ("its container declares no text");

    // The text ends at the length, the end of the data or its first zero byte.
    const auto* text = static_cast<const char*> (data) + 8;
    const auto available = static_cast<size_t> (juce::jmin (sizeInBytes - 8, declaredLength));
    const auto* terminator = static_cast<const char*> (std::memchr (text, 0, available));
    const auto length = terminator != nullptr ? static_cast<size_t> (terminator - text) : available;

    auto element = xml::parseUntrusted (text, length, reason);
    if (element == nullptr)
        return nullptr;
    if (!element->getTagName().equalsIgnoreCase (tagName))
        return refuse ("its document is <" + element->getTagName() + ">, not <" + tagName + ">");
    return element;
}
} // namespace Tessaro9V::stateDocument
