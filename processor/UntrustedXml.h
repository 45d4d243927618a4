#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace Tessaro9V::xml
{
// Limits of what we hand to the framework's XML parser. Our own documents are small; the
// parser recurses once per nesting level and pools every attribute name, so texts far
// beyond these are refused unparsed (see UntrustedXml.cpp for how they are counted).
inline constexpr int maxNestingDepth = 64;
inline constexpr int maxAttributes = 4096;

// Parses text from outside (a host's blob, a server's answer) with the framework's parser,
// after refusing what that parser cannot take safely: invalid UTF-8, document types,
// processing instructions inside elements, nesting or attribute counts beyond the limits
// above, and text that ends inside a character reference. Null when refused or malformed.
// reason, when given, receives why a text was refused.
std::unique_ptr<juce::XmlElement> parseUntrusted (const char* text, size_t length, juce::String* reason = nullptr);
} // namespace Tessaro9V::xml
