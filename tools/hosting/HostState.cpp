#include "HostState.h"

#include "Lv2HostState.h"

#include <cstring>

namespace t9vhosting
{
namespace
{
// The framework's VST3 wrapper appends its own data to the component state: 8 zero bytes,
// a private block, its 64-bit size and a fixed identifier. Keeps what precedes it.
void removePrivateTrailer (juce::MemoryBlock& raw)
{
    const juce::String id ("JUCEPrivateData");
    const auto idSize = static_cast<size_t> (id.length());
    if (raw.getSize() < idSize + 16 ||
        juce::String::fromUTF8 (static_cast<const char*> (raw.getData()) + raw.getSize() - idSize,
                                static_cast<int> (idSize)) != id)
        return;
    juce::uint64 privateSize = 0;
    std::memcpy (&privateSize, static_cast<const char*> (raw.getData()) + raw.getSize() - idSize - 8, 8);
    const auto trailer = 8 + privateSize + 8 + idSize;
    if (trailer <= raw.getSize())
        raw.setSize (raw.getSize() - trailer);
}

// The first container in the data (magic, length, text, zero byte), whatever a format
// wraps around it; the length is cut to the data.
juce::MemoryBlock firstContainer (const juce::MemoryBlock& data)
{
    const auto* bytes = static_cast<const char*> (data.getData());
    const auto size = data.getSize();
    for (size_t offset = 0; offset + 9 <= size; ++offset)
    {
        if (std::memcmp (bytes + offset, t9vlv2state::containerMagic, 4) != 0)
            continue;
        const auto length = static_cast<size_t> (juce::ByteOrder::littleEndianInt (bytes + offset + 4));
        const auto end = std::min (size, offset + 9 + length);
        return juce::MemoryBlock (bytes + offset, end - offset);
    }
    return {};
}
} // namespace

juce::MemoryBlock containerIn (Format format, const juce::MemoryBlock& hostState)
{
    if (format == Format::lv2)
        return t9vlv2state::containerIn (hostState.toString());

    const auto xml =
        juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));
    const auto* component = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr;
    if (component == nullptr)
        return {};
    juce::MemoryBlock raw;
    raw.fromBase64Encoding (component->getAllSubText());
    removePrivateTrailer (raw);
    return firstContainer (raw);
}

juce::MemoryBlock hostStateWith (Format format, const juce::MemoryBlock& container, const juce::MemoryBlock& current)
{
    juce::MemoryBlock hostState;
    if (format == Format::lv2)
    {
        const auto values = t9vlv2state::documentValues (container);
        const auto replaced = t9vlv2state::replaceState (current.toString(), container, values ? &*values : nullptr);
        if (replaced.isNotEmpty())
            hostState.append (replaced.toRawUTF8(), replaced.getNumBytesAsUTF8());
        return hostState;
    }

    // The wrapper reads a bare container as well as its own framed form.
    auto xml = juce::AudioProcessor::getXmlFromBinary (current.getData(), static_cast<int> (current.getSize()));
    if (xml == nullptr)
        xml = std::make_unique<juce::XmlElement> ("VST3PluginState");
    auto* component = xml->getChildByName ("IComponent");
    if (component == nullptr)
        component = xml->createNewChildElement ("IComponent");
    component->deleteAllTextElements();
    component->addTextElement (container.toBase64Encoding());
    juce::AudioProcessor::copyXmlToBinary (*xml, hostState);
    return hostState;
}

juce::MemoryBlock hostStateOf (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation (state);
    return state;
}
} // namespace t9vhosting
