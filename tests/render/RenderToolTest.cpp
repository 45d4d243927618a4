// The renderer end to end: generated files in, the executable run as a user would, the
// written file read back.
#include "RenderTestSupport.h"

#include <juce_graphics/juce_graphics.h>

using namespace t9test;

namespace
{
const juce::StringArray plainFrame{ "--set", "Analog=0", "--set", "EQ on=0", "--set", "LPOn=0", "--set", "HPOn=0" };

juce::StringArray concat (juce::StringArray a, const juce::StringArray& b)
{
    a.addArray (b);
    return a;
}

// Largest |out - in × gain| relative to the input's peak.
double worstDeviation (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out, double gain)
{
    double worst = 0.0;
    for (int c = 0; c < in.getNumChannels(); ++c)
        for (int i = 0; i < in.getNumSamples(); ++i)
            worst = std::max (worst, std::abs (out.getSample (c, i) - gain * in.getSample (c, i)));
    return worst / in.getMagnitude (0, in.getNumSamples());
}

double dbToGain (double db) { return std::pow (10.0, db / 20.0); }

struct NullCase
{
    const char* name;
    const char* extension;
    int channels;
    int inputBits;
    int blockSize;
};

class RendererNullTest : public ::testing::TestWithParam<NullCase>
{
};
} // namespace

// Analog, EQ and filters off at 0 dB: only the chain's scale and its inverse remain, which
// cost a unit or two in the last place.
TEST_P (RendererNullTest, GivesTheInputBack)
{
    const auto& param = GetParam();
    ScratchFolder scratch;
    const auto input = scratch.file (juce::String ("in.") + param.extension);
    // 30011 samples leaves a partial last block for every block size below: 315 samples after 58
    // blocks of 512, 11 after 300 of 100, 59 after 468 of 64.
    const auto signal = testSignal (param.channels, 30011, 44100.0);
    // Any extension other than "wav" or "aiff" is written as FLAC.
    if (juce::String (param.extension) == "wav")
        writeWav (input, signal, 44100.0, param.inputBits);
    else if (juce::String (param.extension) == "aiff")
    {
        juce::AiffAudioFormat aiff;
        writeAudio (aiff, input, signal, 44100.0, param.inputBits);
    }
    else
    {
        juce::FlacAudioFormat flac;
        writeAudio (flac, input, signal, 44100.0, param.inputBits);
    }
    // The expected output is the decoded file, not the signal, because writing at 16 or 24 bits
    // has already quantised what the renderer will read.
    const auto decodedInput = readAudio (input);
    ASSERT_EQ (decodedInput.samples.getNumChannels(), param.channels);

    // Only the file name is passed, so the names resolve against the scratch folder, which is
    // given as the renderer's working place; the case's block size goes in through --block.
    const auto run =
        runRenderer (concat (plainFrame, { "--block", juce::String (param.blockSize), input.getFileName(), "out.wav" }),
                     scratch.path());
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto out = readAudio (scratch.file ("out.wav"));
    // Whatever the input's format or depth, even a 16-bit WAV, the output defaults to 32-bit float
    // at the input's sample rate.
    EXPECT_TRUE (out.floatingPoint);
    EXPECT_EQ (out.bitsPerSample, 32);
    EXPECT_EQ (out.sampleRate, 44100.0);
    ASSERT_EQ (out.samples.getNumChannels(), param.channels);
    ASSERT_EQ (out.samples.getNumSamples(), decodedInput.samples.getNumSamples());
    // Three roundings (scale, its single-precision inverse, their product off 1) of 2^-24 each.
    EXPECT_LT (worstDeviation (decodedInput.samples, out.samples, 1.0), 6.0 * std::ldexp (1.0, -24));

    // Same levels reported for input and output.
    EXPECT_TRUE (run.output.contains ("input:  peak")) << run.output;
    // Each label's text up to the end of its line is compared whole, so the printed peak and RMS
    // must match at the precision the renderer prints.
    const auto inLine =
        run.output.fromFirstOccurrenceOf ("input:  peak", false, false).upToFirstOccurrenceOf ("\n", false, false);
    const auto outLine =
        run.output.fromFirstOccurrenceOf ("output: peak", false, false).upToFirstOccurrenceOf ("\n", false, false);
    EXPECT_EQ (inLine, outLine) << run.output;
}

// The lambda turns each case's name into the test's name; block sizes 512, 100, 64 and 1 cover
// full, odd and single-sample blocks.
INSTANTIATE_TEST_SUITE_P (Formats, RendererNullTest,
                          ::testing::Values (NullCase{ "StereoWavFloat", "wav", 2, 32, 512 },
                                             NullCase{ "MonoWav16OddBlock", "wav", 1, 16, 100 },
                                             NullCase{ "StereoAiff24", "aiff", 2, 24, 64 },
                                             NullCase{ "StereoFlac24", "flac", 2, 24, 512 },
                                             NullCase{ "MonoFlac16SingleSample", "flac", 1, 16, 1 }),
                          [] (const auto& info) { return std::string (info.param.name); });

// Settings that change the level by a known amount, from --set, a program or a state file.
TEST (Renderer, AppliesSettingsProgramsAndStates)
{
    ScratchFolder scratch;
    writeWav (scratch.file ("in.wav"), testSignal (2, 9000, 48000.0, 0.25f));

    // A state as its XML document, and the same kind of document framed as a host blob.
    scratch.file ("state.xml")
        .replaceWithText (
            R"(<?xml version="1.0"?><QVA9V210SETTINGS Version="1.0.2" Gain="0.625" Output="0.5" Analog="0" Eq="0" LPOn="0" HPOn="0"/>)");
    {
        // The blob is the tag, a 32-bit length written by writeInt, the UTF-8 text and a zero byte
        // the length does not count; its root element is in lower case, unlike state.xml.
        const juce::String text (R"(<qva9v210settings Gain="0.5" Output="0.25" Analog="0" Eq="0" LPOn="0" HPOn="0"/>)");
        juce::MemoryOutputStream blob;
        blob.write ("VC2!", 4);
        blob.writeInt (static_cast<int> (text.getNumBytesAsUTF8()));
        blob.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
        blob.writeByte (0);
        scratch.file ("state.bin").replaceWithData (blob.getData(), blob.getDataSize());
    }

    struct Case
    {
        juce::StringArray arguments;
        double expectedDb; // from the gain law: dB = 48 v - 24
    };
    // Worked through the gain law: Output 0.375 gives 18 - 24 = -6 dB; adding Gain 0.5625 (+3)
    // gives -3; state.xml's Gain 0.625 (+6) and Output 0.5 (0) give +6; state.bin's Gain 0.5 (0)
    // and Output 0.25 (-12) give -12; in the last case Gain 0.25 (-12) overrides the state's +6
    // while its Output stays at 0.
    const Case cases[] = {
        { concat (plainFrame, { "--set", "Output level=0.375" }), -6.0 },
        { concat (plainFrame, { "--set", "output=0.375", "--set", "gain=0.5625" }), -3.0 },
        { concat (plainFrame, { "--set", "Polarity=1" }), 0.0 },
        // Values in units, as hosts show them.
        { concat (plainFrame, { "--set", "Output level=-6dB" }), -6.0 },
        { concat (plainFrame, { "--set", juce::String::fromUTF8 ("output=\xe2\x88\x92" "3 dB"), "--set", "Gain=+4.5 DB" }), 1.5 },
        { concat ({ "--set", "Analog=off", "--set", "EQ on=Off", "--set", "LPOn=off", "--set", "HPOn=0" },
                  { "--set", "Pol=normal", "--set", "Gain=-12dB" }), -12.0 },
        // Program 8 carries −8.064 dB in and +8.064 dB out; the --set that follows wins.
        { concat ({ "--program", "8" }, concat (plainFrame, { "--set", "Output=0.5" })), -8.064 },
        { concat ({ "--program", "mix-  master   MIX" }, concat (plainFrame, { "--set", "Output=0.5" })), -8.064 },
        { { "--state", "state.xml" }, 6.0 },
        { { "--state", "state.bin" }, -12.0 },
        { { "--program", "6", "--state", "state.xml", "--set", "Gain=0.25" }, -12.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        const auto run = runRenderer (concat (c.arguments, { "in.wav", "out.wav" }), scratch.path());
        ASSERT_EQ (run.exitCode, 0) << run.output;
        // in.wav is read back on each pass because out.wav is rewritten by every run, and the
        // comparison needs both files decoded the same way.
        const auto in = readAudio (scratch.file ("in.wav"));
        const auto out = readAudio (scratch.file ("out.wav"));
        // contains matches whole elements, so only the exact argument "Polarity=1" flips the
        // expected sign; that case's gain is 0 dB, so the output must equal the negated input.
        const double sign = c.arguments.contains ("Polarity=1") ? -1.0 : 1.0;
        EXPECT_LT (worstDeviation (in.samples, out.samples, sign * dbToGain (c.expectedDb)), 1e-6);
    }
}

TEST (Renderer, WritesTheRequestedSampleFormat)
{
    ScratchFolder scratch;
    const auto signal = testSignal (2, 4000, 96000.0, 0.8f);
    writeWav (scratch.file ("in.wav"), signal, 96000.0);

    for (const int bits : { 16, 24, 32 })
    {
        SCOPED_TRACE (bits);
        const auto run =
            runRenderer (concat (plainFrame, { "--bits", juce::String (bits), "in.wav", "out.wav" }), scratch.path());
        ASSERT_EQ (run.exitCode, 0) << run.output;
        const auto out = readAudio (scratch.file ("out.wav"));
        EXPECT_EQ (out.bitsPerSample, bits);
        // Only the 32-bit output is expected to be floating point; 16 and 24 bits are integer
        // formats.
        EXPECT_EQ (out.floatingPoint, bits == 32);
        EXPECT_EQ (out.sampleRate, 96000.0);
        // Within one step of the format (writers truncate), plus the chain's own rounding.
        const double chainRounding = 6.0 * std::ldexp (1.0, -24);
        // One integer step of a ±1 full scale is 2^(1 - bits), e.g. 2^-15 ≈ 3.05e-5 at 16 bits; a
        // float output adds no step of its own.
        const double step = bits == 32 ? 0.0 : std::ldexp (1.0, 1 - bits);
        // Multiplying by the peak undoes worstDeviation's normalisation, so the bound is in
        // absolute full-scale units.
        EXPECT_LE (worstDeviation (signal, out.samples, 1.0) * signal.getMagnitude (0, signal.getNumSamples()),
                   step + chainRounding);
    }
}

TEST (Renderer, ReportsPeakAndRmsInDbfs)
{
    ScratchFolder scratch;
    // A full-cycle sine of amplitude 0.5: peak −6.02 dBFS, RMS −9.03 dBFS.
    juce::AudioBuffer<float> sine (1, 48000);
    // At 1000 Hz and 48 kHz a cycle is exactly 48 samples, so 48000 samples hold 1000 whole cycles
    // and the RMS is exactly amplitude / √2.
    for (int i = 0; i < sine.getNumSamples(); ++i)
        sine.setSample (
            0, i, 0.5f * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * i / 48000.0)));
    writeWav (scratch.file ("sine.wav"), sine);

    // Output 0.375 is -6 dB by the gain law, so the expected output line is the input's peak and
    // RMS lowered by 6 dB.
    const auto run =
        runRenderer (concat (plainFrame, { "--set", "Output=0.375", "sine.wav", "out.wav" }), scratch.path());
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("input:  peak -6.02 dBFS, RMS -9.03 dBFS")) << run.output;
    EXPECT_TRUE (run.output.contains ("output: peak -12.02 dBFS, RMS -15.03 dBFS")) << run.output;
}

TEST (Renderer, ListsParametersAndPrograms)
{
    ScratchFolder scratch;
    // --list with no INPUT or OUTPUT exits with 0; the HiBoost setting comes after the program and
    // must show in the listing.
    const auto run =
        runRenderer ({ "--program", "MIX- Master Mix", "--set", "HiBoost=0.25", "--list" }, scratch.path());
    ASSERT_EQ (run.exitCode, 0) << run.output;
    const auto lines = juce::StringArray::fromLines (run.output);
    // valueOf returns the last space-separated token of the first line containing the name, or -1
    // when no line does, so a missing parameter fails the check rather than passing it.
    const auto valueOf = [&] (const juce::String& name)
    {
        for (const auto& line : lines)
            if (line.contains (name))
                return line.trim().fromLastOccurrenceOf (" ", false, false).getDoubleValue();
        return -1.0;
    };
    // Program 8's input gain of 0.332 is 48 × 0.332 - 24 = -8.064 dB, and its output of 0.668 is
    // +8.064 dB.
    EXPECT_NEAR (valueOf ("Input gain"), 0.332, 1e-6);
    EXPECT_NEAR (valueOf ("Output level"), 0.668, 1e-6);
    EXPECT_NEAR (valueOf ("Hi boost"), 0.25, 1e-6);
    EXPECT_NEAR (valueOf ("Highpass frequency"), 0.06, 1e-6);
    EXPECT_NEAR (valueOf ("Highpass slope"), 0.5, 1e-6);
    // The star marks the program selected by "--program", which is matched by the name with the
    // listed spacing.
    EXPECT_TRUE (run.output.contains (" *  8  MIX- Master Mix")) << run.output;
    EXPECT_TRUE (run.output.contains ("10  VOCALS- Warm")) << run.output;
}

TEST (Renderer, RefusesBadInputWithAMessageAndExitCode)
{
    ScratchFolder scratch;
    writeWav (scratch.file ("in.wav"), testSignal (2, 1000, 48000.0));
    // Three channels is a valid WAV that the renderer must still refuse, unlike junk.wav, which is
    // not audio at all.
    writeWav (scratch.file ("three.wav"), testSignal (3, 1000, 48000.0));
    scratch.file ("junk.wav").replaceWithText ("this is not audio\n");
    scratch.file ("other.xml").replaceWithText ("<PLUGINSTATE Gain=\"1\"/>");
    // The sub folder must exist so that "sub/../in.wav" is a path that can be resolved to in.wav
    // itself.
    scratch.path().getChildFile ("sub").createDirectory();
    const auto inputBefore = readAudio (scratch.file ("in.wav"));

    struct Case
    {
        juce::StringArray arguments;
        int exitCode;
        const char* message;
    };
    // In these cases, problems with files or their contents exit with 1, and bad arguments exit
    // with 2; in "--block in.wav out.wav" the option takes in.wav as its value, leaving only one
    // file name.
    const Case cases[] = {
        { { "missing.wav", "out.wav" }, 1, "input file not found" },
        { { "junk.wav", "out.wav" }, 1, "cannot read junk.wav: not a WAV, AIFF or FLAC file" },
        { { "three.wav", "out.wav" }, 1, "three.wav has 3 channels; only mono and stereo" },
        { { "--state", "nostate.xml", "in.wav", "out.wav" }, 1, "state file not found" },
        { { "--state", "other.xml", "in.wav", "out.wav" }, 1, "is <PLUGINSTATE>, not <QVA9V210SETTINGS>" },
        { { "--state", "junk.wav", "in.wav", "out.wav" }, 1, "junk.wav is refused: it is not well-formed XML" },
        { { "--set", "Loudness=0.5", "in.wav", "out.wav" }, 2, "unknown parameter 'Loudness'" },
        { { "--set", "Gain=half", "in.wav", "out.wav" }, 2, "malformed value 'half' for Gain" },
        { { "--set", "Gain=0.5 parsecs", "in.wav", "out.wav" }, 2, "a level in dB from -24 to +24" },
        { { "--set", "LP=8 furlongs", "in.wav", "out.wav" }, 2, "malformed value '8 furlongs' for LP" },
        { { "--set", "Analog=maybe", "in.wav", "out.wav" }, 2, "expected a normalised value 0..1 or on or off" },
        { { "--set", "Gain=1.5", "in.wav", "out.wav" }, 2, "outside 0..1" },
        { { "--set", "Gain=", "in.wav", "out.wav" }, 2, "--set Gain has no value" },
        { { "--set", "Gain", "in.wav", "out.wav" }, 2, "--set expects NAME=VALUE" },
        { { "--program", "11", "in.wav", "out.wav" }, 2, "unknown program '11'" },
        { { "--program", "Loud", "in.wav", "out.wav" }, 2, "unknown program 'Loud'" },
        { { "--bits", "20", "in.wav", "out.wav" }, 2, "bad --bits '20'" },
        { { "--bits", "float", "in.wav", "out.wav" }, 2, "bad --bits 'float'" },
        { { "--block", "0", "in.wav", "out.wav" }, 2, "bad --block '0'" },
        { { "--block", "64k", "in.wav", "out.wav" }, 2, "bad --block '64k'" },
        { { "--block", "in.wav", "out.wav" }, 2, "bad --block 'in.wav'" },
        { { "in.wav", "in.wav" }, 2, "is the input file" },
        { { "in.wav", "sub/../in.wav" }, 2, "is the input file" },
        { { "in.wav" }, 2, "missing OUTPUT" },
        { {}, 2, "missing INPUT and OUTPUT" },
        { { "--loud", "in.wav", "out.wav" }, 2, "unknown option '--loud'" },
        { { "--plot-size", "10x10", "--plot", "p.png" }, 2, "bad --plot-size" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        const auto run = runRenderer (c.arguments, scratch.path());
        EXPECT_EQ (run.exitCode, c.exitCode) << run.output;
        EXPECT_TRUE (run.output.contains (c.message)) << run.output;
        // Each refusal must be a single line of output after trimming.
        EXPECT_EQ (juce::StringArray::fromLines (run.output.trim()).size(), 1) << "one line: " << run.output;
        // No failing case may leave an output behind, including those rejected before the input is
        // read.
        EXPECT_FALSE (scratch.file ("out.wav").exists());
    }

    // The input survived the attempts to write over it.
    const auto inputAfter = readAudio (scratch.file ("in.wav"));
    ASSERT_EQ (inputAfter.samples.getNumSamples(), inputBefore.samples.getNumSamples());
    // A deviation of exactly zero means that no sample of in.wav changed.
    EXPECT_EQ (worstDeviation (inputBefore.samples, inputAfter.samples, 1.0), 0.0);
}

TEST (Renderer, PlotsAResponseAsPng)
{
    ScratchFolder scratch;
    struct Case
    {
        juce::StringArray arguments;
        int width, height;
    };
    const Case cases[] = {
        { { "--plot", "default.png" }, 900, 540 },
        { { "--program", "9", "--plot-size", "640x400", "--plot", "sized.png" }, 640, 400 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        const auto run = runRenderer (c.arguments, scratch.path());
        ASSERT_EQ (run.exitCode, 0) << run.output;
        // The plot file is the last argument in every case.
        const auto file = scratch.file (c.arguments[c.arguments.size() - 1]);

        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes));
        ASSERT_GT (bytes.getSize(), 8u);
        // The first eight bytes must be the standard PNG signature, checked before the image is
        // decoded.
        EXPECT_EQ (std::memcmp (bytes.getData(), "\x89PNG\r\n\x1a\n", 8), 0);
        const auto image = juce::ImageFileFormat::loadFrom (file);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), c.width);
        EXPECT_EQ (image.getHeight(), c.height);
    }

    // Rendering and plotting in one run: the plot follows the file's sample rate.
    writeWav (scratch.file ("in.wav"), testSignal (1, 2000, 44100.0), 44100.0);
    // The plot has no sample rate option here; both outputs must come from a single run.
    const auto run = runRenderer ({ "--plot", "both.png", "in.wav", "out.wav" }, scratch.path());
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (scratch.file ("out.wav").existsAsFile());
    EXPECT_TRUE (juce::ImageFileFormat::loadFrom (scratch.file ("both.png")).isValid());
}
