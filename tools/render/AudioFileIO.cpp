/*
 * Opens input audio in stages: the file must exist, its container is probed by walking its own
 * chunks, a FLAC file is fully decoded once by the reference decoder, and only then is a framework
 * reader made on the same stream from byte 0. The reader's length is then cut to what the bytes or
 * decoded frames really hold, with a warning when the header claims more. Beside this it builds
 * WAV writers that take over their stream, tells whether two paths lead to one file, and sums peak
 * and RMS levels that turn NaN once any non-finite sample is seen.
 */
#include "AudioFileIO.h"

#include "AudioFileProbe.h"
#include "FlacCheck.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

namespace t9render
{
namespace
{
juce::String unsupportedWav (const juce::String& name, const ContainerInfo& info)
{
    // Called only after the WAV reader refused the file, so the probed tag picks the reason: 3 is
    // floating point of a width the reader refused, any tag but 1 a compressed format, and tag 1
    // integer PCM of an unsupported width.
    if (info.formatTag == 3)
        return name + " holds " + juce::String (info.bitsPerSample) +
               "-bit floating-point samples; only 32-bit float and 8- to 32-bit integer WAV are supported";
    if (info.formatTag != 1)
        return name + " holds WAV data in format " + juce::String (info.formatTag) +
               " (compressed); only integer PCM and 32-bit float WAV are supported";
    return name + " holds " + juce::String (info.bitsPerSample) + "-bit samples, which are not supported";
}

juce::String seconds (juce::int64 frames, double rate)
{
    // Frames with their length in seconds to three decimals; 44100 frames at 44100 Hz read as
    // 44100 frames lasting 1 s.
    return juce::String (frames) + " frames (" + juce::String (static_cast<double> (frames) / rate, 3) + " s)";
}

// Caps a WAV or AIFF reader's length at the frames that really follow the data start.
void trustOnlyTheBytes (juce::AudioFormatReader& reader, const ContainerInfo& info, const juce::String& name,
                        juce::String& warning)
{
    // Whole bytes per frame from the reader's own channel count and width: stereo 24-bit gives 2 *
    // 3 = 6. A width under 8 bits gives 0, and the reader's length is then left as it was.
    const auto bytesPerFrame = static_cast<juce::int64> (reader.numChannels) * (reader.bitsPerSample / 8);
    if (bytesPerFrame <= 0)
        return;
    // Frames that fit in the bytes after the data start, rounded down so a trailing partial frame
    // is dropped: 1003 bytes at 6 per frame hold 167 frames.
    const juce::int64 held = info.availableBytes() / bytesPerFrame;
    if (info.declaredBytes < 0)
    {
        reader.lengthInSamples = held;
        warning = name +
                  "'s header gives no data length (as when written through a pipe); reading to the end of "
                  "the file: " +
                  seconds (held, reader.sampleRate);
        return;
    }
    // The length becomes the smaller of declared and held, so a header declaring less than the
    // file holds is believed without a warning and the bytes past it are not read.
    const juce::int64 declared = info.declaredBytes / bytesPerFrame;
    if (declared > held)
        warning = name + "'s header declares " + seconds (declared, reader.sampleRate) + " but the file holds " +
                  seconds (held, reader.sampleRate) + "; reading what it holds";
    reader.lengthInSamples = juce::jmin (declared, held);
}
} // namespace

OpenedAudio openAudioFile (const juce::File& file)
{
    OpenedAudio result;
    const auto name = file.getFileName();
    if (!file.exists())
        return { {}, "input file not found: " + file.getFullPathName(), {} };
    if (file.isDirectory())
        return { {}, "input is a directory: " + file.getFullPathName(), {} };

    auto stream = file.createInputStream();
    if (stream == nullptr)
        return { {}, "cannot open input file " + file.getFullPathName(), {} };

    const auto info = probeContainer (*stream);
    using Kind = ContainerInfo::Kind;
    if (info.kind == Kind::unknown)
        return { {}, "cannot read " + name + ": not a WAV, AIFF or FLAC file", {} };
    // The chunk checks apply only to WAV and AIFF; FLAC has no such chunks and is checked by a
    // full decode below.
    if (info.kind != Kind::flac)
    {
        const juce::String soundChunk = info.kind == Kind::wav ? "'data'" : "'SSND'";
        const juce::String formatChunk = info.kind == Kind::wav ? "'fmt '" : "'COMM'";
        if (!info.hasFormat)
            return { {}, name + " has no " + formatChunk + " chunk: its format is unknown", {} };
        if (!info.hasSoundData)
            return { {}, name + " has no sound data (no " + soundChunk + " chunk)", {} };
        if (info.channels != 1 && info.channels != 2)
            return { {},
                     name + " has " + juce::String (info.channels) +
                         " channels; only mono and stereo files are supported",
                     {} };
    }

    FlacCheck flac;
    if (info.kind == Kind::flac)
    {
        // The reference decoder opens the file by its path on its own, apart from the stream
        // already open here.
        flac = checkFlacFile (file.getFullPathName().toStdString());
        if (!flac.opened)
            return { {}, "cannot read " + name + ": not a readable FLAC file", {} };
        // With errors the message names the frames decoded before the first one; with none,
        // corruption can only be the MD5 mismatch.
        if (flac.isCorrupt())
            return { {},
                     name + " holds corrupt FLAC data" +
                         (flac.errors > 0 ? " (decoding failed after " + juce::String (flac.decodedFrames) + " frames)"
                                          : juce::String (" (its audio does not match its MD5 signature)")),
                     {} };
    }

    juce::AudioFormatReader* reader = nullptr;
    stream->setPosition (0);
    // The false argument leaves the stream with the unique_ptr if the reader refuses it, so the
    // early returns below still free it.
    if (info.kind == Kind::wav)
        reader = juce::WavAudioFormat().createReaderFor (stream.get(), false);
    else if (info.kind == Kind::aiff)
        reader = juce::AiffAudioFormat().createReaderFor (stream.get(), false);
    else
        reader = juce::FlacAudioFormat().createReaderFor (stream.get(), false);
    if (reader == nullptr)
    {
        if (info.kind == Kind::wav)
            return { {}, unsupportedWav (name, info), {} };
        return { {},
                 "cannot read " + name + ": not a readable " + (info.kind == Kind::aiff ? "AIFF" : "FLAC") + " file",
                 {} };
    }
    stream.release(); // the reader owns it now
    result.reader.reset (reader);

    // Checked before any length warning, since seconds() divides frames by this rate.
    if (reader->sampleRate <= 0.0)
        return { {}, name + " gives no usable sample rate", {} };
    if (info.kind == Kind::flac)
    {
        if (flac.declaredFrames > flac.decodedFrames)
            result.warning = name + "'s header declares " + seconds (flac.declaredFrames, reader->sampleRate) +
                             " but the file holds " + seconds (flac.decodedFrames, reader->sampleRate) +
                             "; reading what it holds";
        // For FLAC the length is the frames decoded before any error, so a cut file ends at its
        // cut; a declared count of 0 (unknown) draws no warning.
        reader->lengthInSamples = flac.decodedFrames;
    }
    else
        trustOnlyTheBytes (*reader, info, name, result.warning);
    return result;
}

std::unique_ptr<juce::AudioFormatWriter> createWavWriter (std::unique_ptr<juce::OutputStream> stream, double sampleRate,
                                                          int numChannels, int bits)
{
    juce::WavAudioFormat wav;
    auto* writer = wav.createWriterFor (stream.get(), sampleRate, static_cast<unsigned int> (numChannels), bits, {}, 0);
    // On failure the stream stays with the unique_ptr, is freed on return, and a null writer is
    // returned.
    if (writer != nullptr)
        stream.release(); // the writer owns it now
    return std::unique_ptr<juce::AudioFormatWriter> (writer);
}

bool isSameFile (const juce::File& a, const juce::File& b)
{
    namespace fs = std::filesystem;
    const fs::path pa (a.getFullPathName().toStdString());
    const fs::path pb (b.getFullPathName().toStdString());
    std::error_code ec;
    if (fs::equivalent (pa, pb, ec))
        return true; // same inode: hard links and symbolic links included
    // When b does not exist yet, equivalent fails; weakly_canonical resolves the part of each path
    // that exists, following links, and normalises the rest, so a path through "dir/.." and the
    // plain name compare equal.
    const auto ca = fs::weakly_canonical (pa, ec);
    // If either path cannot be resolved, the two names must match exactly.
    if (ec)
        return pa == pb;
    const auto cb = fs::weakly_canonical (pb, ec);
    return ec ? pa == pb : ca == cb;
}

void LevelMeter::add (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    // Squares are summed in double so that long files keep their precision; non-finite samples are
    // only counted.
    for (int c = 0; c < numChannels; ++c)
    {
        const float* data = buffer.getReadPointer (c);
        for (int i = 0; i < numSamples; ++i)
        {
            const float x = data[i];
            if (!std::isfinite (x))
            {
                ++nonFinite;
                continue;
            }
            sumOfSquares += static_cast<double> (x) * static_cast<double> (x);
            peakValue = std::max (peakValue, std::abs (x));
        }
    }
    // Every sample shown is counted, non-finite ones included, so the mean is taken over all
    // channels and samples.
    count += static_cast<juce::int64> (numChannels) * numSamples;
}

double LevelMeter::peakDb() const noexcept
{
    if (nonFinite > 0)
        return std::numeric_limits<double>::quiet_NaN();
    // Silence gives minus infinity; a peak of 0.5 gives 20 * log10(0.5) = -6.02 dB.
    return peakValue > 0.0f ? 20.0 * std::log10 (static_cast<double> (peakValue)) : -HUGE_VAL;
}

double LevelMeter::rmsDb() const noexcept
{
    if (nonFinite > 0)
        return std::numeric_limits<double>::quiet_NaN();
    if (count == 0 || sumOfSquares <= 0.0)
        return -HUGE_VAL;
    // Ten times log10 of the mean square equals twenty times log10 of the RMS: a full-scale sine
    // has mean square 0.5 and reads -3.01 dB.
    return 10.0 * std::log10 (sumOfSquares / static_cast<double> (count));
}

juce::String formatDbfs (double db)
{
    if (std::isnan (db))
        return "undefined (not a number)";
    if (!std::isfinite (db))
        return db < 0 ? "-inf dBFS" : "+inf dBFS";
    // Only positive levels get a plus sign; exactly 0 prints as 0.00 dBFS.
    return (db > 0.0 ? "+" : "") + juce::String (db, 2) + " dBFS";
}
} // namespace t9render
