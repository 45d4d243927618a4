#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace t9render
{
// Opens a WAV, AIFF or FLAC file, mono or stereo, for reading from start to end. Its
// length is what the file really holds: a header that declares more gives a warning naming
// both lengths, a header that declares none (as when written through a pipe) is read to the
// end of the file. On failure returns null and a one-line reason: a file without sound data,
// corrupt FLAC frames, or a format the readers do not take, named.
struct OpenedAudio
{
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::String error;   // set when reader is null
    juce::String warning; // a note for the user; empty when all is well
};
OpenedAudio openAudioFile (const juce::File& file);

// A WAV writer on the stream (which it takes over): 16- or 24-bit integer, or 32-bit float.
std::unique_ptr<juce::AudioFormatWriter> createWavWriter (std::unique_ptr<juce::OutputStream> stream, double sampleRate,
                                                          int numChannels, int bits);

// True when both names lead to the same file (links followed), whether or not b exists yet.
bool isSameFile (const juce::File& a, const juce::File& b);

// Peak and RMS over all channels of everything it was shown.
class LevelMeter
{
public:
    void add (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept;

    double peakDb() const noexcept;
    double rmsDb() const noexcept;
    float peak() const noexcept { return peakValue; }
    // Samples that were NaN or infinite; while there are any, both levels are NaN.
    juce::int64 nonFiniteSamples() const noexcept { return nonFinite; }

private:
    double sumOfSquares = 0.0;
    juce::int64 count = 0;
    juce::int64 nonFinite = 0;
    float peakValue = 0.0f;
};

// "-6.02 dBFS", "-inf dBFS" for silence, "undefined (not a number)" for NaN.
juce::String formatDbfs (double db);
} // namespace t9render
