#pragma once

#include <juce_core/juce_core.h>

namespace t9render
{
// What a file's own header says, read by walking its chunks, before the framework's
// readers are trusted with it: they neither report a missing sound-data chunk nor check a
// declared data length against the bytes that follow.
struct ContainerInfo
{
    enum class Kind
    {
        unknown,
        wav,
        aiff,
        flac
    };
    Kind kind = Kind::unknown;
    int formatTag = 0;             // WAV: 1 integer, 3 floating point (the extensible sub-format's)
    int channels = -1;             // as the header says (16 bits, unsigned); -1 when not found
    int bitsPerSample = 0;         // as the header says
    bool hasFormat = false;        // WAV "fmt ", AIFF "COMM"
    bool hasSoundData = false;     // WAV "data", AIFF "SSND"
    juce::int64 dataStart = 0;     // first byte of the sample frames
    juce::int64 declaredBytes = 0; // their length as declared (-1: no length, as streamed)
    juce::int64 fileSize = 0;

    // Bytes of sample data the file really holds after dataStart.
    juce::int64 availableBytes() const noexcept { return juce::jmax<juce::int64> (0, fileSize - dataStart); }
};

ContainerInfo probeContainer (juce::InputStream& stream);
} // namespace t9render
