/*
 * Reads a WAV, RF64 or AIFF/AIFC header by hand: the first 12 bytes pick the kind, then a chunk
 * walker seeks to each chunk in turn and hands its id, size and first body bytes to a per-format
 * visitor that fills ContainerInfo. Each visitor stops the walk at the sound-data chunk, so chunks
 * after it are never looked at. FLAC is recognised by its four-byte marker alone. The stream is
 * left at position 0 for the reader that follows.
 */
#include "AudioFileProbe.h"

namespace t9render
{
namespace
{
// Bounds the walk, so a file of many tiny chunks is looked at for at most 4096 of them.
constexpr int maxChunks = 4096;

// Compares four bytes only; the fifth character of the literal is its terminator.
bool is (const char* id, const char (&expected)[5]) noexcept { return std::memcmp (id, expected, 4) == 0; }

juce::uint32 le32 (const juce::uint8* p) noexcept { return juce::ByteOrder::littleEndianInt (p); }
juce::uint32 be32 (const juce::uint8* p) noexcept { return juce::ByteOrder::bigEndianInt (p); }

// A chunk of a RIFF or IFF file: its id, its declared size, where its body starts, and the
// first bytes of the body (as many as the chunk and the field buffer hold).
struct Chunk
{
    const char* id;
    juce::int64 size, body;
    const juce::uint8* fields;
    int got;
};

// Walks the chunks after the 12-byte file header, each padded to an even length, at most
// maxChunks of them and never beyond the file's end; visit returns false to stop.
template <typename Visit>
void walkChunks (juce::InputStream& in, juce::int64 fileSize, juce::uint32 (*sizeField) (const juce::uint8*) noexcept,
                 Visit&& visit)
{
    juce::int64 position = 12;
    for (int i = 0; i < maxChunks && position + 8 <= fileSize; ++i)
    {
        juce::uint8 header[8];
        in.setPosition (position);
        if (in.read (header, 8) != 8)
            return;
        // The 32-bit unsigned size is widened to 64 bits, so 0xffffffff stays positive.
        const juce::int64 size = sizeField (header + 4);
        const juce::int64 body = position + 8;
        // Zeroed so fields past a short chunk's end read as zero; got tells how many bytes are
        // real.
        juce::uint8 fields[40] = {};
        in.setPosition (body);
        const int got = in.read (fields, static_cast<int> (juce::jmin<juce::int64> (size, sizeof (fields))));
        if (!visit (Chunk{ reinterpret_cast<const char*> (header), size, body, fields, got }))
            return;
        // Skips the pad byte of an odd-sized body: a 5-byte chunk at 12 leads to 12 + 8 + 5 + 1 =
        // 26.
        position = body + size + (size & 1);
    }
}

void walkWav (juce::InputStream& in, ContainerInfo& info, bool rf64)
{
    // Stays -1 unless a ds64 chunk met before the data chunk gives the 64-bit data size.
    juce::int64 ds64DataSize = -1;
    walkChunks (in, info.fileSize, le32,
                [&] (const Chunk& chunk)
                {
                    if (is (chunk.id, "data"))
                    {
                        info.hasSoundData = true;
                        info.dataStart = chunk.body;
                        // RF64 marks its 32-bit size as 0xffffffff and takes the length from ds64;
                        // in plain RIFF a size of 0 or 0xffffffff gives no usable length and is
                        // treated as streamed.
                        if (rf64 && chunk.size == 0xffffffff)
                            info.declaredBytes = ds64DataSize;
                        else
                            info.declaredBytes = (chunk.size == 0 || chunk.size == 0xffffffff) ? -1 : chunk.size;
                        return false; // what follows may be its bytes, whatever the length says
                    }
                    if (is (chunk.id, "fmt ") && chunk.got >= 16)
                    {
                        info.hasFormat = true;
                        // In the fmt body the tag is at byte 0, the channel count at 2 and the
                        // bits per sample at 14.
                        info.formatTag = juce::ByteOrder::littleEndianShort (chunk.fields);
                        info.channels = juce::ByteOrder::littleEndianShort (chunk.fields + 2);
                        info.bitsPerSample = juce::ByteOrder::littleEndianShort (chunk.fields + 14);
                        // For the extensible tag 0xfffe the real tag is the first two bytes of the
                        // sub-format at byte 24, so 26 bytes must have been read.
                        if (info.formatTag == 0xfffe && chunk.got >= 26)
                            info.formatTag = juce::ByteOrder::littleEndianShort (chunk.fields + 24);
                    }
                    else if (is (chunk.id, "ds64") && chunk.got >= 16)
                        ds64DataSize = static_cast<juce::int64> (juce::ByteOrder::littleEndianInt64 (chunk.fields + 8));
                    return true;
                });
}

void walkAiff (juce::InputStream& in, ContainerInfo& info)
{
    walkChunks (in, info.fileSize, be32,
                [&] (const Chunk& chunk)
                {
                    if (is (chunk.id, "COMM") && chunk.got >= 8)
                    {
                        info.hasFormat = true;
                        // In the COMM body the channel count is at byte 0 and the sample size at
                        // 6, after a four-byte frame count.
                        info.channels = juce::ByteOrder::bigEndianShort (chunk.fields);
                        info.bitsPerSample = juce::ByteOrder::bigEndianShort (chunk.fields + 6);
                    }
                    else if (is (chunk.id, "SSND") && chunk.got >= 8)
                    {
                        info.hasSoundData = true;
                        const juce::int64 offset = be32 (chunk.fields);
                        // The SSND body starts with an offset and a block size, so samples begin 8
                        // bytes in plus the offset: a size of 1008 with offset 0 declares 1000
                        // bytes, never below 0.
                        info.dataStart = chunk.body + 8 + offset;
                        info.declaredBytes = juce::jmax<juce::int64> (0, chunk.size - 8 - offset);
                        return false;
                    }
                    return true;
                });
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
    // The FLAC marker needs only 4 bytes; RIFF and FORM need all 12 to check the form type.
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
