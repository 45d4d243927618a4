/*
 * Helpers shared by the renderer tests: a private scratch folder per test, a way to run the
 * renderer as a child process under timeout with its standard output and error captured together,
 * a seeded test signal, and writing and reading audio through JUCE's formats. runRenderer changes
 * the process's working directory only around the spawn and restores it right after, so callers
 * can pass paths relative to the folder they give. readAudio uses the same basic format set the
 * tests use to count frames.
 */
#pragma once

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

// Declared so posix_spawn can hand the test's own environment to the child.
extern char** environ;

namespace t9test
{
// A fresh folder per test, removed afterwards. Made by mkdtemp, so that tests running side
// by side (ctest -j) never share one.
class ScratchFolder
{
public:
    // The folder exists from construction on; the destructor deletes it with everything in it.
    ScratchFolder() : folder (makeUnique()) {}
    ~ScratchFolder() { folder.deleteRecursively(); }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }
    const juce::File& path() const { return folder; }

private:
    static juce::File makeUnique()
    {
        // mkdtemp replaces the six X's in place in this std::string's buffer, so pattern holds the
        // created folder's name afterwards.
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("t9v210-render-test-XXXXXX")
                           .getFullPathName()
                           .toStdString();
        return juce::File (mkdtemp (pattern.data()) != nullptr ? juce::String (pattern) : juce::String());
    }

    juce::File folder;
};

struct ToolRun
{
    // Stays -1 when the child could not be started or did not end with a normal exit.
    int exitCode = -1;
    juce::String output; // stdout and stderr together
};

// Runs the renderer with these arguments (empty ones included), from the given working
// folder. A run that hangs is stopped after two minutes (exit code 124, from timeout).
inline ToolRun runRenderer (const juce::StringArray& arguments, const juce::File& workingFolder)
{
    const auto log = juce::File::createTempFile (".log");
    // timeout sends its signal after 120 s and kills the child if it is still running 5 s after
    // that.
    std::vector<std::string> words{ "timeout", "-k", "5", "120", T9V_RENDER_EXECUTABLE };
    for (const auto& a : arguments)
        words.push_back (a.toStdString());
    std::vector<char*> argv;
    // The pointers point into the strings in words, which outlive the spawn; data() is writable,
    // as argv needs.
    for (auto& w : words)
        argv.push_back (w.data());
    argv.push_back (nullptr);

    ToolRun run;
    const auto previous = juce::File::getCurrentWorkingDirectory();
    // The child takes the working directory current at spawn time, so it is set just before the
    // spawn and restored right after.
    workingFolder.setAsCurrentWorkingDirectory();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 1, log.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC,
                                      0600);
    posix_spawn_file_actions_adddup2 (&actions, 1, 2);
    pid_t pid = 0;
    // posix_spawnp looks "timeout" up on PATH.
    const bool started = posix_spawnp (&pid, "timeout", &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy (&actions);
    previous.setAsCurrentWorkingDirectory();
    int status = 0;
    if (started && waitpid (pid, &status, 0) == pid && WIFEXITED (status))
        run.exitCode = WEXITSTATUS (status);
    // Read whatever the exit, so failure messages can show all that the tool printed.
    run.output = log.loadFileAsString();
    log.deleteFile();
    return run;
}

// Deterministic test signal: a few sines and a little noise, different per channel.
inline juce::AudioBuffer<float> testSignal (int channels, int frames, double rate, float amplitude = 0.5f)
{
    juce::AudioBuffer<float> buffer (channels, frames);
    // The fixed seed gives the same noise on every call. Channel c carries a sine at 220 + 110 × c
    // Hz, 220 Hz left and 330 Hz right, plus 3,150 Hz in both; the weights add to 1, so peaks stay
    // within amplitude.
    juce::Random random (1234);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
        {
            const double t = i / rate;
            const double x = 0.6 * std::sin (2.0 * juce::MathConstants<double>::pi * (220.0 + 110.0 * c) * t) +
                             0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 3150.0 * t) +
                             0.1 * (2.0 * random.nextDouble() - 1.0);
            buffer.setSample (c, i, amplitude * static_cast<float> (x));
        }
    return buffer;
}

inline void writeAudio (juce::AudioFormat& format, const juce::File& file, const juce::AudioBuffer<float>& buffer,
                        double rate, int bits)
{
    // JUCE's FileOutputStream appends to an existing file, so the file is removed first.
    file.deleteFile();
    auto stream = file.createOutputStream();
    // A failed ASSERT here returns only from this helper; the calling test carries on.
    ASSERT_NE (stream, nullptr);
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream.get(), rate, static_cast<unsigned int> (buffer.getNumChannels()), bits, {}, 0));
    ASSERT_NE (writer, nullptr) << "cannot write " << file.getFileName();
    // The writer now owns the stream and deletes it itself, so the unique_ptr gives it up.
    stream.release();
    // The writer's destructor at the end of this scope finishes the file.
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()));
}

inline void writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double rate = 48000.0,
                      int bits = 32)
{
    juce::WavAudioFormat wav;
    writeAudio (wav, file, buffer, rate, bits);
}

struct DecodedAudio
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
    bool floatingPoint = false;
};

// Reads any of the formats the renderer accepts, as the renderer sees it.
inline DecodedAudio readAudio (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    DecodedAudio result;
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    // With no reader the result has an empty buffer and a rate of 0, which a test can detect.
    if (reader == nullptr)
        return result;
    result.sampleRate = reader->sampleRate;
    result.bitsPerSample = static_cast<int> (reader->bitsPerSample);
    result.floatingPoint = reader->usesFloatingPointData;
    result.samples.setSize (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
    // Reads the whole length from the start of the file into both channels of the buffer.
    reader->read (&result.samples, 0, result.samples.getNumSamples(), 0, true, true);
    return result;
}
} // namespace t9test
