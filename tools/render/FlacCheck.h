#pragma once

#include <cstdint>
#include <string>

namespace t9render
{
// A full decode of a FLAC file with the reference decoder, before rendering: the framework's
// reader ignores decoding errors and renders lost frames as silence.
struct FlacCheck
{
    bool opened = false;
    std::int64_t declaredFrames = 0;   // from the stream information; 0 when unknown
    std::int64_t decodedFrames = 0;    // frames that decoded, up to the first error
    int errors = 0;                    // frames lost or failing their checksums
    std::int64_t framesAfterError = 0; // frames written after the first error (zeros for a bad one)
    bool signatureMismatch = false;    // the decoded audio does not match its MD5 signature

    // An error with nothing decoded after it is where the data ends: a cut file, whose
    // frames before the cut are sound. Anything else is corrupt data.
    bool isCorrupt() const noexcept { return signatureMismatch || (errors > 0 && framesAfterError > 0); }
};

FlacCheck checkFlacFile (const std::string& path);
} // namespace t9render
