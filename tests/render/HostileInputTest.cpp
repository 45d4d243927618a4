// The renderer pointed at what a careless or hostile user might give it: output paths that
// are not files, headers that lie, files without sound, states its processor refuses, an
// interrupt. Every case is generated small in a scratch folder; each checks the exit code,
// the message and that nothing but the intended output changed.
#include "RenderTestSupport.h"

#include <csignal>
#include <functional>
#include <map>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

using namespace t9test;

namespace
{
// Type, size, content hash (files) or link target (links) of everything under a folder.
std::map<juce::String, juce::String> snapshot (const juce::File& folder)
{
    std::map<juce::String, juce::String> entries;
    // Recursive, files and folders, without following links, so a link is recorded as itself and a
    // link to a directory is not walked into.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories,
                                                            juce::File::FollowSymlinks::no))
    {
        const auto& f = entry.getFile();
        // lstat rather than stat, so the mode describes a link itself and not its target.
        struct stat info = {};
        ::lstat (f.getFullPathName().toRawUTF8(), &info);
        // The file-type bits start every entry, so a file replaced by a directory or a link under
        // the same name still shows up as a change.
        juce::String state = juce::String::toHexString (static_cast<int> (info.st_mode & S_IFMT));
        if (S_ISLNK (info.st_mode))
            state << " -> " << f.getLinkedTarget().getFullPathName();
        else if (S_ISREG (info.st_mode))
        {
            juce::MemoryBlock data;
            f.loadFileAsData (data);
            // Both snapshots of a run are taken in the same process, so equal contents give equal
            // std::hash values; together with the size this catches content changes.
            const std::string_view bytes (static_cast<const char*> (data.getData()), data.getSize());
            state << " " << static_cast<juce::int64> (data.getSize()) << " "
                  << juce::String::toHexString (static_cast<juce::int64> (std::hash<std::string_view>{}(bytes)));
        }
        // Keyed by the path relative to the folder, so two snapshots of the same folder compare
        // entry by entry.
        entries[f.getRelativePathFrom (folder)] = state;
    }
    return entries;
}

void writeBytes (const juce::File& file, const juce::MemoryBlock& data)
{
    // Replaces the whole file, so a case's bytes are exactly what the renderer reads.
    file.replaceWithData (data.getData(), data.getSize());
}

// A canonical WAV: "fmt " with the given fields, then "data" declaring dataLength bytes and
// holding the given sample bytes.
juce::MemoryBlock wavBytes (int formatTag, int channels, int rate, int bits, juce::uint32 dataLength,
                            const juce::MemoryBlock& samples)
{
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    // The RIFF size follows the bytes actually held, not dataLength, so only the data chunk's
    // length can lie. For pcm16 (2, 4800), 19,200 bytes, it is 19,236.
    out.writeInt (static_cast<int> (36 + samples.getSize()));
    out.write ("WAVEfmt ", 8);
    // A 16-byte format chunk is the plain layout with no extension; the cases use tag 1 for
    // integer PCM and 3 for IEEE float.
    out.writeInt (16);
    out.writeShort (static_cast<short> (formatTag));
    // Going through uint16 keeps the bit pattern of values up to 65,535 in the 16-bit field.
    out.writeShort (static_cast<short> (static_cast<juce::uint16> (channels)));
    out.writeInt (rate);
    // For stereo 16-bit this is 2 × 16 / 8 = 4 bytes per frame; for 65,535 channels it is 131,070.
    const int frameBytes = channels * bits / 8;
    // The byte rate is a 32-bit field; 65,535 channels at 48 kHz wrap it, as a real header would.
    out.writeInt (static_cast<int> (static_cast<juce::uint32> (rate) * static_cast<juce::uint32> (frameBytes)));
    out.writeShort (static_cast<short> (frameBytes));
    out.writeShort (static_cast<short> (bits));
    out.write ("data", 4);
    // Written as given, independent of samples, so the header may claim more, less or zero data.
    out.writeInt (static_cast<int> (dataLength));
    // Appends the raw sample bytes right after the data chunk header.
    out << samples;
    return out.getMemoryBlock();
}

juce::MemoryBlock pcm16 (int channels, int frames)
{
    // Interleaved little-endian 16-bit PCM, channels × frames × 2 bytes. testSignal peaks at 0.5,
    // so scaling by 32,767 never overflows a short.
    juce::MemoryOutputStream out;
    const auto signal = testSignal (channels, frames, 48000.0);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out.writeShort (static_cast<short> (signal.getSample (c, i) * 32767.0f));
    return out.getMemoryBlock();
}

juce::MemoryBlock fileBytes (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}

// A state container around a text, as a host would store it.
juce::MemoryBlock stateBlob (const juce::String& text)
{
    // The layout is the four-byte tag, the text's UTF-8 byte count as a 32-bit integer, the text,
    // then one zero byte; a 30-byte text gives 4 + 4 + 30 + 1 = 39 bytes.
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt (static_cast<int> (text.getNumBytesAsUTF8()));
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

// One row per scenario: prepare fills the scratch folder, arguments follow the shared ones in
// plain, exitCode and messages are checked on every row, and writes and expectedFrames only when
// the run succeeds.
struct Case
{
    const char* name;
    std::function<void (const juce::File& folder)> prepare;
    juce::StringArray arguments; // run from the scratch folder (or cwd, if given)
    // The rows use 2 for refused arguments and output paths, and 1 for inputs or states that
    // cannot be used.
    int exitCode;
    juce::StringArray messages;      // each must appear in the tool's output
    const char* writes = nullptr;    // the one path that may change (on success)
    juce::int64 expectedFrames = -1; // frames of the written WAV, when checked
    const char* cwd = nullptr;       // a subfolder to run in
};

// Put before every case's arguments; fromTokens splits it into "--set" and "Analog=0".
const juce::String plain = "--set Analog=0";

void writeInput (const juce::File& folder)
{
    // 4,800 stereo frames, 0.1 s at 48 kHz, which is the frame count the successful rows expect.
    writeWav (folder.getChildFile ("in.wav"), testSignal (2, 4800, 48000.0), 48000.0, 16);
}

void writeFlac (const juce::File& file, int frames)
{
    juce::FlacAudioFormat flac;
    // Written through JUCE's FLAC encoder as 16-bit stereo at 48 kHz; the cut and corrupted files
    // start from this.
    writeAudio (flac, file, testSignal (2, frames, 48000.0), 48000.0, 16);
}

const std::vector<Case>& cases()
{
    // Built once, on the first call.
    static const std::vector<Case> table = {
        // Output paths: only a regular file is replaced; everything else is refused before rendering.
        { "output is an empty directory",
          [] (const juce::File& f)
          {
              writeInput (f);
              // Made during prepare, so it is in the snapshot taken before the run and must still
              // be a directory afterwards.
              f.getChildFile ("out").createDirectory();
          },
          { "in.wav", "out" },
          2,
          { "output out is a directory; only a regular file is replaced" } },
        { "output name ends in a slash", writeInput, { "in.wav", "sub/" }, 2, { "names a directory" } },
        { "empty output name, run inside an empty folder",
          [] (const juce::File& f)
          {
              writeInput (f);
              // The cwd field makes "empty" the working folder, so the input is reached as
              // ../in.wav and "" reaches the tool as a real empty argument.
              f.getChildFile ("empty").createDirectory();
          },
          { "../in.wav", "" },
          2,
          { "the output name is empty" },
          nullptr,
          -1,
          "empty" },
        { "output is a pipe",
          [] (const juce::File& f)
          {
              writeInput (f);
              ::mkfifo (f.getChildFile ("fifo").getFullPathName().toRawUTF8(), 0600);
          },
          { "in.wav", "fifo" },
          2,
          { "output fifo is a pipe" } },
        { "output is a link to a directory",
          [] (const juce::File& f)
          {
              writeInput (f);
              f.getChildFile ("d").createDirectory();
              // createSymbolicLink is called on the target: "link" is made pointing at the
              // directory d.
              f.getChildFile ("d").createSymbolicLink (f.getChildFile ("link"), true);
          },
          { "in.wav", "link" },
          2,
          { "is a symbolic link to a directory" } },
        { "output is a link to nothing",
          [] (const juce::File& f)
          {
              writeInput (f);
              // gone.wav is never created, so link.wav dangles.
              f.getChildFile ("gone.wav").createSymbolicLink (f.getChildFile ("link.wav"), true);
          },
          { "in.wav", "link.wav" },
          2,
          { "symbolic link to nothing" } },
        { "output is a link to a regular file: written through",
          [] (const juce::File& f)
          {
              writeInput (f);
              // real.wav holds "old" so the render replacing it shows as a change. The snapshot
              // records link.wav by its target, which stays the same, so writes names only
              // real.wav.
              f.getChildFile ("real.wav").replaceWithText ("old");
              f.getChildFile ("real.wav").createSymbolicLink (f.getChildFile ("link.wav"), true);
          },
          { "in.wav", "link.wav" },
          0,
          { "wrote:  real.wav" },
          "real.wav",
          4800 },
        { "output is standard output",
          writeInput,
          { "in.wav", "-" },
          2,
          { "cannot write the output to standard output" } },
        { "output folder does not exist",
          writeInput,
          { "in.wav", "nowhere/out.wav" },
          2,
          { "the folder of output nowhere/out.wav does not exist" } },
        { "plot is an empty directory",
          [] (const juce::File& f) { f.getChildFile ("p.png").createDirectory(); },
          { "--plot", "p.png" },
          2,
          { "plot file p.png is a directory" } },
        { "plot name is empty", nullptr, { "--plot", "" }, 2, { "--plot needs a file name" } },

        // Headers that lie about the length: never more frames than the file holds.
        { "WAV data length 0xFFFFFFFF, as written through a pipe",
          [] (const juce::File& f)
          { writeBytes (f.getChildFile ("piped.wav"), wavBytes (1, 2, 48000, 16, 0xffffffffu, pcm16 (2, 4800))); },
          { "piped.wav", "out.wav" },
          0,
          { "gives no data length", "4800 frames (0.100 s)" },
          "out.wav",
          4800 },
        { "WAV data length 0",
          [] (const juce::File& f)
          { writeBytes (f.getChildFile ("piped.wav"), wavBytes (1, 1, 48000, 16, 0, pcm16 (1, 4801))); },
          { "piped.wav", "out.wav" },
          0,
          { "gives no data length" },
          "out.wav",
          4801 },
        { "WAV header says 10 s, file holds 0.1 s",
          [] (const juce::File& f)
          { writeBytes (f.getChildFile ("short.wav"), wavBytes (1, 2, 48000, 16, 480000 * 4, pcm16 (2, 4800))); },
          { "short.wav", "out.wav" },
          0,
          { "declares 480000 frames (10.000 s) but the file holds 4800 frames (0.100 s)" },
          "out.wav",
          4800 },
        { "FLAC cut to 9 %",
          [] (const juce::File& f)
          {
              // One second is 48,000 frames; keeping 9 % of the bytes keeps the stream header,
              // which still declares them all, but only part of the audio frames.
              writeFlac (f.getChildFile ("full.flac"), 48000);
              auto data = fileBytes (f.getChildFile ("full.flac"));
              data.setSize (data.getSize() * 9 / 100);
              writeBytes (f.getChildFile ("cut.flac"), data);
              // Removed so that only the cut file is in the folder the run sees and snapshots.
              f.getChildFile ("full.flac").deleteFile();
          },
          { "cut.flac", "out.wav" },
          0,
          { "declares 48000 frames (1.000 s) but the file holds" },
          "out.wav" },
        { "FLAC with corrupt frames",
          [] (const juce::File& f)
          {
              writeFlac (f.getChildFile ("full.flac"), 48000);
              auto data = fileBytes (f.getChildFile ("full.flac"));
              auto* bytes = static_cast<juce::uint8*> (data.getData());
              // 64 bytes from the middle are flipped, leaving the header and the declared length
              // intact, so the damage appears only while decoding; this ends with exit code 1,
              // unlike a cut file.
              for (size_t i = data.getSize() / 2; i < data.getSize() / 2 + 64; ++i)
                  bytes[i] ^= 0x5a;
              writeBytes (f.getChildFile ("bad.flac"), data);
              f.getChildFile ("full.flac").deleteFile();
          },
          { "bad.flac", "out.wav" },
          1,
          { "bad.flac holds corrupt FLAC data" } },

        // Files the readers would misread or misdescribe.
        { "AIFF without its sound-data chunk",
          [] (const juce::File& f)
          {
              juce::AiffAudioFormat aiff;
              writeAudio (aiff, f.getChildFile ("full.aiff"), testSignal (1, 100, 48000.0), 48000.0, 16);
              auto data = fileBytes (f.getChildFile ("full.aiff"));
              // Keep FORM and COMM only: cut at the sound-data chunk and fix the FORM size.
              const auto* bytes = static_cast<const char*> (data.getData());
              // The chunks start after the 12-byte FORM header, and the scan moves one byte at a
              // time until it finds the sound-data chunk's id.
              size_t ssnd = 12;
              while (ssnd + 4 <= data.getSize() && std::memcmp (bytes + ssnd, "SSND", 4) != 0)
                  ++ssnd;
              data.setSize (ssnd);
              // The FORM size counts everything after its own 8-byte id and size field, hence ssnd
              // - 8.
              const auto formSize = static_cast<juce::uint32> (ssnd - 8);
              auto* out = static_cast<juce::uint8*> (data.getData());
              // AIFF sizes are big-endian, so the most significant byte goes first, at offset 4.
              for (int i = 0; i < 4; ++i)
                  out[4 + i] = static_cast<juce::uint8> (formSize >> (8 * (3 - i)));
              writeBytes (f.getChildFile ("nosound.aiff"), data);
              f.getChildFile ("full.aiff").deleteFile();
          },
          { "nosound.aiff", "out.wav" },
          1,
          { "nosound.aiff has no sound data (no 'SSND' chunk)" } },
        { "WAV with 65,535 channels",
          [] (const juce::File& f) { writeBytes (f.getChildFile ("wide.wav"), wavBytes (1, 65535, 48000, 16, 0, {})); },
          { "wide.wav", "out.wav" },
          1,
          { "wide.wav has 65535 channels; only mono and stereo" } },
        { "64-bit float WAV",
          [] (const juce::File& f) {
              // Tag 3 with 64 bits: 800 zero bytes are 100 mono frames, a valid header the
              // renderer must still refuse.
              writeBytes (f.getChildFile ("double.wav"),
                          wavBytes (3, 1, 48000, 64, 800, juce::MemoryBlock (800, true)));
          },
          { "double.wav", "out.wav" },
          1,
          { "double.wav holds 64-bit floating-point samples; only 32-bit float" } },
        { "all-NaN input",
          [] (const juce::File& f)
          {
              juce::MemoryOutputStream samples;
              // 480 quiet NaNs as 32-bit float (tag 3); the data length 480 × 4 = 1,920 bytes
              // matches what is held, and the run must succeed with 480 frames written.
              for (int i = 0; i < 480; ++i)
                  samples.writeFloat (std::numeric_limits<float>::quiet_NaN());
              writeBytes (f.getChildFile ("nan.wav"), wavBytes (3, 1, 48000, 32, 480 * 4, samples.getMemoryBlock()));
          },
          { "nan.wav", "out.wav" },
          0,
          { "input:  peak undefined (not a number), RMS undefined (not a number)",
            "480 input samples are not numbers" },
          "out.wav",
          480 },
        { "empty program",
          writeInput,
          { "--program", "", "in.wav", "out.wav" },
          2,
          { "--program needs a program number or name" } },

        // States go through the processor's own reader; what it refuses is an error that says why.
        { "state nested 100,000 deep",
          [] (const juce::File& f)
          {
              writeInput (f);
              // Each of the 100,000 levels is well-formed, so nesting depth alone is what gets
              // refused.
              juce::String text = "<QVA9V210SETTINGS>";
              text << juce::String::repeatedString ("<a>", 100000) << juce::String::repeatedString ("</a>", 100000)
                   << "</QVA9V210SETTINGS>";
              f.getChildFile ("deep.xml").replaceWithText (text);
          },
          { "--state", "deep.xml", "in.wav", "out.wav" },
          1,
          { "deep.xml is refused: it holds more nested elements than the limit" } },
        { "state with a processing instruction followed by text",
          [] (const juce::File& f)
          {
              writeInput (f);
              // A processing instruction followed by text inside the root element; the text around
              // it is otherwise valid.
              f.getChildFile ("pi.xml").replaceWithText ("<QVA9V210SETTINGS Gain=\"1\"><?x y?>text</QVA9V210SETTINGS>");
          },
          { "--state", "pi.xml", "in.wav", "out.wav" },
          1,
          { "pi.xml is refused: it holds a processing instruction inside an element" } },
        { "state with a document type declaration",
          [] (const juce::File& f)
          {
              writeInput (f);
              f.getChildFile ("doctype.xml")
                  .replaceWithText ("<!DOCTYPE QVA9V210SETTINGS><QVA9V210SETTINGS Gain=\"1\"/>");
          },
          { "--state", "doctype.xml", "in.wav", "out.wav" },
          1,
          { "doctype.xml is refused: it holds a document type declaration" } },
        { "state with &#0;",
          [] (const juce::File& f)
          {
              writeInput (f);
              // Given in the container form rather than as a plain XML file, so the state is read
              // through the container as well.
              writeBytes (f.getChildFile ("zero.bin"), stateBlob ("<QVA9V210SETTINGS Gain=\"&#0;\"/>"));
          },
          { "--state", "zero.bin", "in.wav", "out.wav" },
          1,
          { "zero.bin is refused: it holds an unknown entity, a malformed character reference" } },
        { "state with an unknown entity",
          [] (const juce::File& f)
          {
              writeInput (f);
              f.getChildFile ("entity.xml").replaceWithText ("<QVA9V210SETTINGS Gain=\"&nbsp;\"/>");
          },
          { "--state", "entity.xml", "in.wav", "out.wav" },
          1,
          { "entity.xml is refused: it holds an unknown entity" } },
        { "state with a cut UTF-8 tail",
          [] (const juce::File& f)
          {
              writeInput (f);
              // 34 bytes: the complete element (28), the comment opener "<!-- " (5), then 0xC3, a
              // UTF-8 lead byte with no continuation byte after it.
              juce::MemoryBlock text ("<QVA9V210SETTINGS Gain=\"1\"/><!-- \xc3", 34);
              writeBytes (f.getChildFile ("cut.xml"), text);
          },
          { "--state", "cut.xml", "in.wav", "out.wav" },
          1,
          { "cut.xml is refused: the text is not valid UTF-8" } },
        { "state file of 2 MiB",
          [] (const juce::File& f)
          {
              writeInput (f);
              // 2 MiB of spaces, twice the limit, refused for its size alone.
              f.getChildFile ("huge.xml").replaceWithText (juce::String::repeatedString (" ", 2 * 1024 * 1024));
          },
          { "--state", "huge.xml", "in.wav", "out.wav" },
          1,
          { "huge.xml is larger than 1024 KiB" } },
    };
    // A reference to the static table, valid for the whole run.
    return table;
}

juce::int64 framesOf (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    // -1 when no registered format can read the file, so a missing or unreadable output fails the
    // frame comparison.
    return reader != nullptr ? reader->lengthInSamples : -1;
}
} // namespace

TEST (RendererHostileInput, EachCaseEndsAsExpectedAndChangesNothingElse)
{
    for (const auto& c : cases())
    {
        SCOPED_TRACE (c.name);
        // Each case gets its own scratch folder, so nothing one case makes is seen by the next.
        ScratchFolder scratch;
        if (c.prepare)
            c.prepare (scratch.path());
        // Taken after prepare, so everything the case set up is the baseline the run must not
        // touch.
        const auto before = snapshot (scratch.path());

        auto arguments = juce::StringArray::fromTokens (plain, false);
        arguments.addArray (c.arguments);
        // cwd is relative to the scratch folder; the whole scratch folder is still what gets
        // snapshotted.
        const auto folder = c.cwd != nullptr ? scratch.file (c.cwd) : scratch.path();
        const auto run = runRenderer (arguments, folder);

        EXPECT_EQ (run.exitCode, c.exitCode) << run.output;
        for (const auto& message : c.messages)
            EXPECT_TRUE (run.output.contains (message)) << "expected: " << message << "\n" << run.output;

        auto after = snapshot (scratch.path());
        // On success only the writes path may differ: it is removed from both maps, and the rest
        // must be equal, which also shows that no temporary file stayed behind.
        if (c.exitCode == 0 && c.writes != nullptr)
        {
            const auto written = scratch.file (c.writes);
            EXPECT_TRUE (written.existsAsFile());
            if (c.expectedFrames >= 0)
            {
                EXPECT_EQ (framesOf (written), c.expectedFrames);
            }
            after.erase (c.writes);
            auto expected = before;
            expected.erase (c.writes);
            EXPECT_EQ (after, expected);
        }
        else
            EXPECT_EQ (after, before); // nothing written, nothing removed, no partial file left
    }
}

// A cut FLAC renders exactly the frames that decode, no silence appended.
TEST (RendererHostileInput, TruncatedFlacRendersOnlyWhatItHolds)
{
    ScratchFolder scratch;
    writeFlac (scratch.file ("full.flac"), 48000);
    auto data = fileBytes (scratch.file ("full.flac"));
    // The stream header still declares 48,000 frames while half the bytes remain.
    data.setSize (data.getSize() / 2);
    writeBytes (scratch.file ("half.flac"), data);

    const auto run = runRenderer ({ "--set", "Analog=0", "half.flac", "out.wav" }, scratch.path());
    ASSERT_EQ (run.exitCode, 0) << run.output;
    // The count comes from the tool's own message; if the phrase is missing the text is empty, the
    // value is 0 and EXPECT_GT fails.
    const auto held = run.output.fromFirstOccurrenceOf ("the file holds ", false, false).getLargeIntValue();
    EXPECT_GT (held, 0);
    EXPECT_LT (held, 48000);
    EXPECT_EQ (framesOf (scratch.file ("out.wav")), held);
}

// Interrupted or terminated mid-render: no partial file stays behind, no output appears and
// the exit says how the run ended.
TEST (RendererHostileInput, InterruptRemovesThePartialFile)
{
    ScratchFolder scratch;
    // Long enough that the render is still running when the signal arrives.
    writeBytes (scratch.file ("long.wav"), wavBytes (1, 2, 48000, 16, 48000 * 240 * 4, pcm16 (2, 48000 * 240)));

    for (const int signal : { SIGINT, SIGTERM })
    {
        SCOPED_TRACE (signal);
        // Spawned directly rather than through runRenderer so this test holds the renderer's own
        // pid, with no timeout process in between to receive the signal.
        const auto exe = juce::String (T9V_RENDER_EXECUTABLE).toStdString();
        const auto in = scratch.file ("long.wav").getFullPathName().toStdString();
        const auto out = scratch.file ("out.wav").getFullPathName().toStdString();
        // The log sits beside the scratch folder, not in it, so the file checks below see only
        // what the renderer made.
        const auto log =
            scratch.path().getSiblingFile (scratch.path().getFileName() + ".log").getFullPathName().toStdString();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        // Standard output goes to the log and standard error is duplicated onto it.
        posix_spawn_file_actions_addopen (&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2 (&actions, 1, 2);
        std::vector<char*> argv{ const_cast<char*> (exe.c_str()), const_cast<char*> (in.c_str()),
                                 const_cast<char*> (out.c_str()), nullptr };
        pid_t pid = 0;
        ASSERT_EQ (posix_spawn (&pid, exe.c_str(), &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy (&actions);

        // Wait (bounded) for the partial file to appear, then stop the run.
        bool partialSeen = false;
        // At most 3,000 polls 10 ms apart, about 30 s.
        for (int i = 0; i < 3000 && !partialSeen; ++i)
        {
            // The renderer writes to a hidden file named after the output with a ".partial-"
            // suffix; its appearance shows the render has started writing.
            partialSeen = scratch.path().findChildFiles (juce::File::findFiles, false, ".out.wav.partial-*").size() > 0;
            if (!partialSeen)
                juce::Thread::sleep (10);
        }
        ::kill (pid, signal);
        int status = 0;
        ::waitpid (pid, &status, 0);
        juce::File (juce::String (log)).deleteFile();

        EXPECT_TRUE (partialSeen);
        // The renderer must end by the signal it received, not by a normal exit, so the parent
        // sees how the run ended.
        EXPECT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == signal) << status;
        // Any name containing "partial", hidden or not, counts as left behind.
        EXPECT_EQ (scratch.path().findChildFiles (juce::File::findFiles, false, "*partial*").size(), 0);
        EXPECT_FALSE (scratch.file ("out.wav").exists());
    }
}
