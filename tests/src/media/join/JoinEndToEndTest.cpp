/*
 * Joins generated tone files of different formats and checks the result by decoding it to 16-bit
 * PCM: its length, and which tone plays in each stretch. MixedFormats and WaveFormatChoice go
 * straight through RunJoin with probed inputs, while the last test goes through CommandLineJoin as
 * a user would. A decoded length in seconds is always the sample count over the channel count over
 * the rate. The fixture brackets every test with CoInitialize and CoUninitialize, since the join
 * builds its graph from COM objects.
 */
#include "tests/src/media/join/JoinTestSupport.h"

#include "src/media/join/CommandLineJoin.h"

#include "platform/com/ComRuntime.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

namespace {

// Every decode here asks for 44 100 Hz stereo unless a case names its own rate, so interleaved
// sample counts divide by 2 and then by kRate to give seconds.
constexpr int kRate = 44100;

class JoinEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override { CoInitialize(nullptr); }
    void TearDown() override { CoUninitialize(); }

    TempFolder folder;
};

// The tone heard in each 100 ms window, skipping windows that straddle a boundary.
void ExpectTonesInTheirSpans(const std::vector<std::int16_t>& pcm, const std::vector<double>& tones,
                             const std::vector<double>& seconds)
{
    // 4 410 frames, a tenth of a second.
    const std::size_t window = kRate / 10;
    double spanStart = 0.0;
    for (std::size_t item = 0; item < tones.size(); ++item) {
        const double spanEnd = spanStart + seconds[item];
        // Each window starts at least 50 ms after the span's start and ends at least 50 ms before
        // its end, so resampling or coder smearing at a boundary cannot pick the wrong tone.
        for (double t = spanStart + 0.05; t + 0.15 < spanEnd; t += 0.1) {
            const auto first = static_cast<std::size_t>(t * kRate);
            // PCM is interleaved stereo, so frame `first` starts at sample first * 2.
            ASSERT_LE((first + window) * 2, pcm.size());
            // DominantTone gives the index into `tones` of the strongest tone, which must be the
            // index of the item whose span this is.
            EXPECT_EQ(DominantTone(pcm.data() + first * 2, window, 2, kRate, tones), static_cast<int>(item))
                << "item " << item << " at " << t << " s";
        }
        spanStart = spanEnd;
    }
}

TEST_F(JoinEndToEndTest, MixedFormatsJoinInOrderWithExactLength)
{
    const std::vector<double> tones{440.0, 660.0, 880.0};
    const std::vector<double> seconds{1.5, 1.0, 2.0};
    // The three inputs differ in container, rate and channel count (48 kHz stereo, 22.05 kHz mono,
    // and an MP4 that also carries video), so the join has to bring all their sound to one output
    // format.
    const std::vector<std::string> paths{
        MakeToneFile(folder.File("a.mp3"), {ToneKind::Mp3, tones[0], seconds[0], 48000, 2}),
        MakeToneFile(folder.File("b.ogg"), {ToneKind::OggVorbis, tones[1], seconds[1], 22050, 1}),
        MakeToneFile(folder.File("c.mp4"), {ToneKind::Mp4WithVideo, tones[2], seconds[2], 44100, 2}),
    };
    const auto inputs = ProbeInputs(paths);
    const std::string output = folder.File("joined.wma");
    const JoinOutcome outcome = RunJoin(inputs, output);
    ASSERT_EQ(outcome.built, S_OK) << ::testing::PrintToString(outcome.Texts());
    ASSERT_EQ(outcome.finalEvent, EC_COMPLETE);

    const auto pcm = DecodeToPcm(output, kRate, 2);
    double expectedSeconds = 0.0;
    for (const auto& input : inputs) {
        // Probed durations are in 100 ns units: 15 000 000 is 1.5 s.
        expectedSeconds += static_cast<double>(input.duration) / 1e7;
    }
    const double decodedSeconds = static_cast<double>(pcm.size() / 2) / kRate;
    // Within two coder frames of the timeline's length: the last frame's padding and the frame
    // of silence coded after it also decode.
    EXPECT_NEAR(decodedSeconds, expectedSeconds, 2 * 2048.0 / kRate);
    // The first tone starts at the first sample.
    ASSERT_GT(pcm.size(), 2u * kRate / 100);
    // The first 10 ms (441 frames) must already be the first tone, so neither silence nor a
    // coder's priming may come before the first item.
    EXPECT_EQ(DominantTone(pcm.data(), kRate / 100, 2, kRate, tones), 0);
    std::vector<double> spans;
    for (const auto& input : inputs) {
        spans.push_back(static_cast<double>(input.duration) / 1e7);
    }
    // The spans come from the probed durations rather than the requested seconds, because those
    // durations are what the join lays end to end.
    ExpectTonesInTheirSpans(pcm, tones, spans);
}

TEST_F(JoinEndToEndTest, WaveFormatChoiceSetsTheOutputFormat)
{
    const auto inputs = ProbeInputs({MakeToneFile(folder.File("a.wav"), {ToneKind::Wav, 440.0, 1.0, 44100, 2})});
    struct Case {
        WaveFormatChoice choice;
        int rate;
        int channels;
    };
    // Going by the table, the first number picks the rate (0, 1, 2, 3 giving 44 100, 22 050, 11
    // 025, 8 000 Hz), the second picks stereo (0) or mono (1), and the third changes neither.
    const Case cases[] = {{{0, 0, 0}, 44100, 2}, {{1, 1, 1}, 22050, 1}, {{3, 0, 1}, 8000, 2}, {{2, 1, 0}, 11025, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        const std::string output = folder.File("format-" + std::to_string(c.rate) + ".wma");
        const JoinOutcome outcome = RunJoin(inputs, output, c.choice);
        ASSERT_EQ(outcome.finalEvent, EC_COMPLETE) << ::testing::PrintToString(outcome.Texts());
        // Decoded at its own rate and channel count, the file holds about one second.
        const auto pcm = DecodeToPcm(output, c.rate, c.channels);
        EXPECT_NEAR(static_cast<double>(pcm.size()) / c.channels / c.rate, 1.0, 0.1);
        std::ostringstream probe;
        // With csv=p=0, ffprobe prints just "rate,channels" for the first audio stream; the path
        // is single-quoted so that spaces in it reach ffprobe as one argument.
        const std::string command = "ffprobe -v error -select_streams a:0 -show_entries stream=sample_rate,channels "
                                    "-of csv=p=0 '" +
            output + "'";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char line[128] = {};
        ASSERT_NE(fgets(line, sizeof line, pipe), nullptr);
        pclose(pipe);
        // fgets keeps the line's newline, so the expected text ends with one.
        EXPECT_EQ(std::string(line), std::to_string(c.rate) + "," + std::to_string(c.channels) + "\n");
    }
}

TEST_F(JoinEndToEndTest, CommandLineJoinWritesTheFileAndReportsFailuresOnOneLine)
{
    const std::string a = MakeToneFile(folder.File("a.flac"), {ToneKind::Flac, 440.0, 1.0, 44100, 2});
    const std::string b = MakeToneFile(folder.File("b.wav"), {ToneKind::Wav, 880.0, 1.0, 22050, 1});
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        const char* errorPart;
    };
    const std::string output = folder.File("cli.wma");
    // Usage errors exit with 2 and print the whole usage line; inputs the join refuses exit with
    // 1.
    const Case cases[] = {
        {"usage",
         {output},
         2,
         "usage: tessaro-join [--verbose] [--title T] [--artist A] [--album B] [--no-chapters] [--sort tags|name] "
         "[--chapters inputs|items|none] [--chapters-file FILE] [--format NAME] [--bitrate K | --quality Q] "
         "[--cover FILE | --no-cover] [--loudness items|book|off] [--target LUFS] [--true-peak dBTP] OUTPUT INPUT..."},
        {"missing input", {output, a, folder.File("missing.mp3")}, 1, "Cannot read"},
        {"output is an input", {a, a, b}, 1, "The output file is one of the files in the list."},
        {"success", {output, a, b}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream errors;
        // This stream hides the output path of the outer scope for the rest of the loop; the cases
        // already hold that path.
        std::ostringstream output;
        CommandLineJoin join(output, errors);
        EXPECT_EQ(join.Run(c.arguments), c.status);
        const std::string text = errors.str();
        if (c.status == 0) {
            EXPECT_EQ(text, "");
        } else {
            EXPECT_NE(text.find(c.errorPart), std::string::npos) << text;
            // Every failure is reported as exactly one line.
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        }
    }
    // Only the success case writes this file: two 1 s items, so about 2 s decoded.
    EXPECT_NEAR(static_cast<double>(DecodeToPcm(output, kRate, 2).size()) / 2 / kRate, 2.0, 2 * 2048.0 / kRate);
    // The refused join left its input as it was.
    EXPECT_GT(std::filesystem::file_size(a), 0u);
    // The "output is an input" case named a.flac as its output, and the file must still decode
    // with its 440 Hz tone.
    EXPECT_EQ(DominantTone(DecodeToPcm(a, kRate, 2).data(), kRate / 10, 2, kRate, {440.0, 880.0}), 0);
}

} // namespace
