/*
 * Streams an input reader through a processor block by block, metering each block before and after
 * processing, and writes the result as a WAV into a PendingOutput that is committed only after the
 * last block and the header are written. A read or write failure returns its one-line message
 * without committing.
 */
#include "Renderer.h"

#include "OutputFile.h"

namespace t9render
{
juce::String renderFile (Processor& processor, juce::AudioFormatReader& reader, const juce::File& output, int bits,
                         int blockSize, RenderReport& report, const ProgressCallback& progress)
{
    const int numChannels = static_cast<int> (reader.numChannels);
    const juce::int64 totalFrames = reader.lengthInSamples;

    // Written to a new file beside the output first, so a failed or interrupted run leaves
    // an older output intact and no partial file behind.
    PendingOutput pending (output);
    auto writer = createWavWriter (pending.createStream(), reader.sampleRate, numChannels, bits);
    if (writer == nullptr)
        return "cannot create output file " + output.getFullPathName();

    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;

    // For 1000 frames in blocks of 512 the loop runs twice, with 512 and then 488 frames; an empty
    // input skips it, so the progress division never sees zero frames.
    for (juce::int64 position = 0; position < totalFrames; position += blockSize)
    {
        const int count = static_cast<int> (juce::jmin<juce::int64> (blockSize, totalFrames - position));
        // Only the final short block shrinks it, and avoidReallocating keeps the storage.
        buffer.setSize (numChannels, count, false, false, true);
        if (!reader.read (&buffer, 0, count, position, true, numChannels > 1))
            return "read error in input at frame " + juce::String (position);

        report.input.add (buffer, numChannels, count);
        processor.processBlock (buffer, midi);
        report.output.add (buffer, numChannels, count);

        if (bits < 32)
            for (int c = 0; c < numChannels; ++c)
                for (int i = 0; i < count; ++i)
                    if (std::abs (buffer.getSample (c, i)) > 1.0f)
                        ++report.clippedSamples;

        if (!writer->writeFromAudioSampleBuffer (buffer, 0, count))
            return "write error on " + output.getFullPathName();

        report.frames += count;
        if (progress)
            progress (static_cast<double> (report.frames) / static_cast<double> (totalFrames));
    }

    // Must come before the commit, so the file moved into place is complete.
    writer.reset(); // finishes the header
    return pending.commit();
}
} // namespace t9render
