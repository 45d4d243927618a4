#include "AudioFileProbe.h"

namespace t9render
{
namespace
{
constexpr int maxChunks = 4096;

bool is (const char* id, const char (&expected)[5]) noexcept { return std::memcmp (id, expected, 4) == 0; }

juce::uint32 le32 (const juce::uint8* p) noexcept { return juce::ByteOrder::littleEndianInt (p); }
juce::uint32 be32 (const juce::uint8* p) noexcept { return juce::ByteOrder::bigEndianInt (p); }

void walkWav (juce::InputStream& in, ContainerInfo& info, bool rf64)
{
    juce::int64 ds64DataSize = -1;
    juce::int64 position = 12;
    for (int i = 0; i < maxChunks && position + 8 <= info.fileSize; ++i)
    {
        juce::uint8 header[8];
        in.setPosition (position);
        if (in.read (header, 8) != 8)
            return;
        const auto* id = reinterpret_cast<const char*> (header);
        const juce::int64 size = le32 (header + 4);
        const juce::int64 body = position + 8;
        if (is (id, "data"))
        {
            info.hasSoundData = true;
            info.dataStart = body;
            if (rf64 && size == 0xffffffff)
                info.declaredBytes = ds64DataSize;
            else
                info.declaredBytes = (size == 0 || size == 0xffffffff) ? -1 : size;
            return; // what follows may be its bytes, whatever the length says
        }
        juce::uint8 fields[40] = {};
        in.setPosition (body);
        const int got = in.read (fields, static_cast<int> (juce::jmin<juce::int64> (size, sizeof (fields))));
        if (is (id, "fmt ") && got >= 16)
        {
            info.hasFormat = true;
            info.formatTag = juce::ByteOrder::littleEndianShort (fields);
            info.channels = juce::ByteOrder::littleEndianShort (fields + 2);
            info.bitsPerSample = juce::ByteOrder::littleEndianShort (fields + 14);
            if (info.formatTag == 0xfffe && got >= 26)
                info.formatTag = juce::ByteOrder::littleEndianShort (fields + 24);
        }
        else if (is (id, "ds64") && got >= 16)
            ds64DataSize = static_cast<juce::int64> (juce::ByteOrder::littleEndianInt64 (fields + 8));
        position = body + size + (size & 1);
    }
}

void walkAiff (juce::InputStream& in, ContainerInfo& info)
{
    juce::int64 position = 12;
    for (int i = 0; i < maxChunks && position + 8 <= info.fileSize; ++i)
    {
        juce::uint8 header[8];
        in.setPosition (position);
        if (in.read (header, 8) != 8)
            return;
        const auto* id = reinterpret_cast<const char*> (header);
        const juce::int64 size = be32 (header + 4);
        const juce::int64 body = position + 8;
        juce::uint8 fields[8] = {};
        in.setPosition (body);
        const int got = in.read (fields, static_cast<int> (juce::jmin<juce::int64> (size, sizeof (fields))));
        if (is (id, "COMM") && got >= 8)
        {
            info.hasFormat = true;
            info.channels = juce::ByteOrder::bigEndianShort (fields);
            info.bitsPerSample = juce::ByteOrder::bigEndianShort (fields + 6);
        }
        else if (is (id, "SSND") && got >= 8)
        {
            info.hasSoundData = true;
            const juce::int64 offset = be32 (fields);
            info.dataStart = body + 8 + offset;
            info.declaredBytes = juce::jmax<juce::int64> (0, size - 8 - offset);
            return;
        }
        position = body + size + (size & 1);
    }
}
} // namespace

ContainerInfo probeContainer (juce::InputStream& in)
{
    ContainerInfo info;
    info.fileSize = in.getTotalLength();
    juce::uint8 header[12] = {};
    in.setPosition (0);
    const int got = in.read (header, 12);
    const auto* id = reinterpret_cast<const char*> (header);
    if (got >= 4 && is (id, "fLaC"))
        info.kind = ContainerInfo::Kind::flac;
    else if (got == 12 && (is (id, "RIFF") || is (id, "RF64")) && std::memcmp (header + 8, "WAVE", 4) == 0)
    {
        info.kind = ContainerInfo::Kind::wav;
        walkWav (in, info, is (id, "RF64"));
    }
    else if (got == 12 && is (id, "FORM") &&
             (std::memcmp (header + 8, "AIFF", 4) == 0 || std::memcmp (header + 8, "AIFC", 4) == 0))
    {
        info.kind = ContainerInfo::Kind::aiff;
        walkAiff (in, info);
    }
    in.setPosition (0);
    return info;
}
} // namespace t9render
