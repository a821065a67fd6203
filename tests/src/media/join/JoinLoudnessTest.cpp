// Joins that even out loudness, run as tessaro-join runs them, with the output decoded by the
// ffmpeg tool and measured by libebur128 directly: each item reaching the target, the whole
// list reaching it with the differences kept, the true-peak ceiling, silence left alone, the
// cache, the progress that counts the measuring, and a stop while measuring.
#include "src/media/join/CommandLineJoin.h"
#include "src/media/join/JoinJob.h"

#include "platform/com/ComRuntime.h"
#include "tests/src/media/join/JoinTestSupport.h"
#include "tests/src/media/join/RecordingMessageSink.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/PcmLoudness.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr int kRate = 44100;
constexpr double kItemSeconds = 4.0;
// Loudness units.
constexpr double kTolerance = 0.5; // LU
// Coder frames smear the edges between items; each item is measured inside its span.
constexpr std::size_t kEdgeFrames = kRate / 10;

struct Outcome {
    int status;
    std::string errors;
};

// Runs CommandLineJoin with both streams in memory and keeps the status and the error text.
Outcome Join(std::vector<std::string> arguments)
{
    std::ostringstream errors;
    std::ostringstream output;
    CommandLineJoin join(output, errors);
    const int status = join.Run(arguments);
    return {status, errors.str()};
}

// Reads the whole file in binary; a missing file gives an empty string.
std::string Contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Item `index`'s span in sound of back-to-back items of `seconds` each.
PcmLoudness ItemLoudness(const std::vector<std::int16_t>& samples, std::size_t index, double seconds = kItemSeconds)
{
    const auto frames = static_cast<std::size_t>(seconds * kRate);
    return MeasurePcmLoudness(samples, index * frames + kEdgeFrames, frames - 2 * kEdgeFrames);
}

class JoinLoudnessTest : public ::testing::Test {
protected:
    // Asserted, since every test here runs the job through COM.
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr))); }
    void TearDown() override { CoUninitialize(); }

    // Items of pink noise at about these loudnesses, kItemSeconds each.
    std::vector<std::string> NoiseItems(const std::vector<double>& levels)
    {
        std::vector<std::string> paths;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            paths.push_back(MakePinkNoiseFile(m_folder.File("noise" + std::to_string(i) + ".flac"), levels[i],
                                              kItemSeconds, static_cast<int>(i) + 1));
        }
        return paths;
    }

    TempFolder m_folder;
};

TEST_F(JoinLoudnessTest, ItemsModeBringsEveryItemToTheTarget)
{
    const std::vector<double> levels = {-30.0, -15.0, -23.0};
    const std::vector<std::string> items = NoiseItems(levels);
    // The items really differ, as made.
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The inputs are checked first, within 1 LU, so the join's effect is measured on items
        // that really differ.
        const auto decoded = DecodeToPcm(items[i], kRate, 2);
        EXPECT_NEAR(MeasurePcmLoudness(decoded, 0, decoded.size() / 2).lufs, levels[i], 1.0);
    }
    struct Case {
        std::vector<std::string> options;
        double target;
    };
    // Without --target, the items mode aims at −18 LUFS.
    const Case cases[] = {
        {{"--loudness", "items"}, -18.0},
        {{"--target", "-23", "--loudness", "items"}, -23.0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.target);
        const std::string output = m_folder.File("items.wma");
        std::vector<std::string> arguments = test.options;
        arguments.push_back(output);
        // The output comes after the options, then the items in order.
        arguments.insert(arguments.end(), items.begin(), items.end());
        const Outcome outcome = Join(arguments);
        ASSERT_EQ(outcome.status, 0) << outcome.errors;
        const auto samples = DecodeToPcm(output, kRate, 2);
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_NEAR(ItemLoudness(samples, i).lufs, test.target, kTolerance) << "item " << i;
        }
    }
}

// In book mode every item must move by the same gain, and the whole list together must reach the
// target.
TEST_F(JoinLoudnessTest, BookModeReachesTheTargetTogetherAndKeepsTheDifferences)
{
    const std::vector<std::string> items = NoiseItems({-30.0, -15.0, -23.0});
    const std::string output = m_folder.File("book.wma");
    const Outcome outcome = Join({"--loudness", "book", "--target", "-20", output, items[0], items[1], items[2]});
    ASSERT_EQ(outcome.status, 0) << outcome.errors;

    const auto samples = DecodeToPcm(output, kRate, 2);
    const auto frames = static_cast<std::size_t>(kItemSeconds * kRate);
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::vector<double> changes;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto input = DecodeToPcm(items[i], kRate, 2);
        // Each input is measured over the same trimmed span as its output, so the difference is
        // the gain applied.
        const double before = MeasurePcmLoudness(input, kEdgeFrames, frames - 2 * kEdgeFrames).lufs;
        changes.push_back(ItemLoudness(samples, i).lufs - before);
        // Whole item spans, start frame and count, for the combined measurement.
        spans.emplace_back(i * frames, frames);
    }
    for (std::size_t i = 1; i < changes.size(); ++i) {
        EXPECT_NEAR(changes[i], changes[0], kTolerance) << "item " << i << " moved unlike the first";
    }
    EXPECT_NEAR(MeasureCombinedLoudness(samples, spans), -20.0, kTolerance);
}

TEST_F(JoinLoudnessTest, NoGainLiftsATruePeakOverTheCeiling)
{
    // Reaching -6 LUFS would take this item's peaks well over full scale.
    const std::vector<std::string> items = NoiseItems({-20.0});
    const auto input = DecodeToPcm(items[0], kRate, 2);
    const PcmLoudness before = MeasurePcmLoudness(input, 0, input.size() / 2);
    // The true peak plus the gain needed to reach −6 LUFS exceeds 0 dBTP. For example, an item at
    // −20 LUFS needs +14 dB.
    ASSERT_GT(before.truePeak + (-6.0 - before.lufs), 0.0);

    struct Case {
        const char* ceiling;
        double dbtp;
    };
    for (const Case test : {Case{"-1.5", -1.5}, Case{"-6", -6.0}}) {
        SCOPED_TRACE(test.ceiling);
        const std::string output = m_folder.File("ceiling.wma");
        const Outcome outcome =
            Join({"--loudness", "items", "--target", "-6", "--true-peak", test.ceiling, output, items[0]});
        ASSERT_EQ(outcome.status, 0) << outcome.errors;
        const auto samples = DecodeToPcm(output, kRate, 2);
        const PcmLoudness after = MeasurePcmLoudness(samples, 0, samples.size() / 2);
        // Lifted as far as the ceiling lets it, and no further (the coder adds a little).
        EXPECT_LT(after.truePeak, test.dbtp + 0.3);
        EXPECT_GT(after.truePeak, test.dbtp - 1.0);
        // It is still lifted by more than 1 LU, so the ceiling limits the gain without cancelling
        // it.
        EXPECT_GT(after.lufs, before.lufs + 1.0);
    }
}

TEST_F(JoinLoudnessTest, SilenceAndPausesAreNotPumpedUp)
{
    const std::string silent = m_folder.File("silent.flac");
    // Four seconds of stereo digital silence at 44.1 kHz.
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "anullsrc=r=44100:cl=stereo", "-t", "4", silent}));
    // One second of sound at about -23 LUFS, then five of silence.
    const std::string sparse = MakePinkNoiseFile(m_folder.File("sparse.flac"), -23.0, 1.0, 9, 5.0);
    const std::string output = m_folder.File("sparse.wma");
    // No --target, so the aim is −18 LUFS.
    const Outcome outcome = Join({"--loudness", "items", output, silent, sparse});
    ASSERT_EQ(outcome.status, 0) << outcome.errors;

    const auto samples = DecodeToPcm(output, kRate, 2);
    const PcmLoudness first = ItemLoudness(samples, 0);
    // The silent item stays silent: −∞, or below the −70 LUFS absolute gate of EBU R128.
    EXPECT_TRUE(std::isinf(first.lufs) || first.lufs < -70.0) << first.lufs;
    // Gated, its pauses do not count: the item reaches the target, and its sound is not
    // lifted by the 7.8 dB that six seconds measured as one would add.
    const PcmLoudness item = MeasurePcmLoudness(samples, 4 * kRate, 6 * kRate);
    EXPECT_NEAR(item.lufs, -18.0, kTolerance);
    // Only the first second of that item has sound, trimmed at both edges.
    const PcmLoudness sound = MeasurePcmLoudness(samples, 4 * kRate + kEdgeFrames, kRate - 2 * kEdgeFrames);
    EXPECT_NEAR(sound.lufs, -18.0, 1.0);
}

TEST_F(JoinLoudnessTest, AChangedFileIsMeasuredAgainAndAnUnchangedOneIsNot)
{
    const std::string item = MakePinkNoiseFile(m_folder.File("item.flac"), -30.0, kItemSeconds, 3);
    const std::string output = m_folder.File("cache.wma");
    // Work beyond the playing length is the measuring, so measured counts the work that the
    // loudness pass adds.
    const auto runJob = [&](REFERENCE_TIME* measured) {
        JoinJob::Settings settings;
        const auto inputs = ProbeInputs({item});
        settings.sources = {{item, inputs[0].duration}};
        settings.loudness.mode = LoudnessMode::Items;
        RecordingMessageSink messages;
        JoinJob job(CheckedOutput(output), std::move(settings), messages);
        EXPECT_TRUE(job.Start());
        *measured = job.WorkTotal() - job.TotalDuration();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (job.Running() && std::chrono::steady_clock::now() < deadline) {
            job.TakeEvents(std::chrono::milliseconds(50));
        }
        EXPECT_EQ(job.GetState(), JoinJob::State::Complete);
    };
    REFERENCE_TIME measured = 0;
    runJob(&measured);
    EXPECT_GT(measured, 0) << "a new file is measured, and the progress counts it";
    runJob(&measured);
    // An unchanged file needs no measuring on the second run.
    EXPECT_EQ(measured, 0) << "the same file again comes from the cache";

    // Rewritten much louder: a stale figure would push it far over the target.
    MakePinkNoiseFile(item, -12.0, kItemSeconds, 4);
    runJob(&measured);
    EXPECT_GT(measured, 0);
    const auto samples = DecodeToPcm(output, kRate, 2);
    // −18 is the default target; a stale −30 figure would add about 12 dB to a −12 item.
    EXPECT_NEAR(ItemLoudness(samples, 0).lufs, -18.0, kTolerance);
}

TEST_F(JoinLoudnessTest, AStopWhileMeasuringWritesNothing)
{
    // Sixty seconds, so book mode is still measuring when Stop comes.
    const std::string item = MakePinkNoiseFile(m_folder.File("long.flac"), -25.0, 60.0, 5);
    const std::string output = m_folder.File("kept.wma");
    std::ofstream(output) << "the old output";
    JoinJob::Settings settings;
    const auto inputs = ProbeInputs({item});
    settings.sources = {{item, inputs[0].duration}};
    settings.loudness.mode = LoudnessMode::Book;
    RecordingMessageSink messages;
    JoinJob job(CheckedOutput(output), std::move(settings), messages);
    ASSERT_TRUE(job.Start());
    ASSERT_TRUE(job.Running());
    // WorkDone may be empty, which value_or turns into −1; otherwise it never passes WorkTotal.
    EXPECT_EQ(job.WorkDone().value_or(-1) <= job.WorkTotal(), true);
    job.Stop();
    EXPECT_EQ(job.GetState(), JoinJob::State::Stopped);
    EXPECT_EQ(job.StoppedText(), " before any sound was written; " + output + " was not changed.");
    EXPECT_EQ(Contents(output), "the old output");
    // No staged file is left beside the output.
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(".tessaro-")) << entry.path();
    }
}

TEST_F(JoinLoudnessTest, VerboseSaysWhatWasMeasuredAndDone)
{
    const std::vector<std::string> items = NoiseItems({-30.0, -15.0});
    const Outcome outcome = Join({"--verbose", "--loudness", "items", m_folder.File("said.wma"), items[0], items[1]});
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
    for (const std::string& item : items) {
        // Each item gets its own line in the error stream, starting with its path.
        const auto line = outcome.errors.find("tessaro-join: " + item + ": ");
        ASSERT_NE(line, std::string::npos) << outcome.errors;
        const std::string text = outcome.errors.substr(line, outcome.errors.find('\n', line) - line);
        EXPECT_NE(text.find(" LUFS, true peak "), std::string::npos) << text;
        EXPECT_NE(text.find(" dBTP, gain "), std::string::npos) << text;
    }
    // −30 reaching −18 needs +12 and −15 needs −3. Only the whole decibels are checked, since the
    // noise levels are approximate.
    EXPECT_NE(outcome.errors.find("gain +12."), std::string::npos) << outcome.errors;
    EXPECT_NE(outcome.errors.find("gain -3."), std::string::npos) << outcome.errors;
}

// A refused option gives status 2 and no output file, although the input does not exist, so the
// options are checked before anything is read.
TEST_F(JoinLoudnessTest, OutOfBoundsValuesAreRefusedBeforeAnythingIsRead)
{
    const std::string output = m_folder.File("refused.wma");
    struct Case {
        std::vector<std::string> options;
        const char* said;
    };
    const Case cases[] = {
        {{"--loudness", "loud"}, "--loudness takes items, book or off, not loud"},
        {{"--target", "-2"}, "--target takes a loudness from -40 to -5 LUFS, not -2"},
        {{"--target", "-41"}, "--target takes a loudness from -40 to -5 LUFS, not -41"},
        {{"--target", "quiet"}, "--target takes a loudness from -40 to -5 LUFS, not quiet"},
        {{"--true-peak", "0.5"}, "--true-peak takes a ceiling from -20 to 0 dBTP, not 0.5"},
        {{"--true-peak", "nan"}, "--true-peak takes a ceiling from -20 to 0 dBTP, not nan"},
        {{"--target"}, "option --target needs a value"},
    };
    for (const Case& test : cases) {
        std::vector<std::string> arguments = {output, m_folder.File("missing.flac")};
        // Options are appended after the positional arguments, which parsing accepts.
        arguments.insert(arguments.end(), test.options.begin(), test.options.end());
        const Outcome outcome = Join(arguments);
        EXPECT_EQ(outcome.status, 2);
        // The message must come first in the error text and be followed by the usage.
        EXPECT_EQ(outcome.errors.rfind(std::string("tessaro-join: ") + test.said + "; usage: ", 0), 0u)
            << outcome.errors;
        EXPECT_FALSE(std::filesystem::exists(output));
    }
}

} // namespace
