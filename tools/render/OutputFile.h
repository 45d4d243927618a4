#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace t9render
{
// Where the tool may write a result. Only a regular file is ever replaced: a symbolic link
// to one is followed (the file it names is written), anything else (a directory, a device,
// a pipe, a socket, a link to nothing) is refused, and so are an empty name, "-", and a
// name whose folder does not exist. role names the file in messages ("output", "plot file").
struct OutputCheck
{
    juce::File target;  // the regular file to write, links resolved
    juce::String error; // one line; empty when the path can be written
};
OutputCheck checkOutputPath (const juce::String& argument, const juce::String& role);

// A result being written: a new temporary file beside the target, which commit() moves over
// the target as a whole. The temporary file is removed when the result is dropped, and
// also when the process is interrupted (SIGINT, SIGTERM, SIGHUP) while it exists.
class PendingOutput
{
public:
    explicit PendingOutput (const juce::File& target);
    ~PendingOutput();

    bool isValid() const noexcept { return temporary != juce::File(); }
    const juce::File& file() const noexcept { return temporary; }
    std::unique_ptr<juce::FileOutputStream> createStream() const;

    // Moves the temporary file into place; an error if the target has meanwhile become
    // something other than a regular file, or the move fails.
    juce::String commit();

    PendingOutput (const PendingOutput&) = delete;
    PendingOutput& operator= (const PendingOutput&) = delete;

private:
    juce::File target, temporary;
    bool committed = false;
};
} // namespace t9render
