// The join job in every output format, as the window runs it: OUTPUT's typed name alone picks
// the format; a complete join and a stopped one each leave a whole file of that format.
#include "tests/src/media/join/JoinTestSupport.h"

#include "src/media/join/JoinJob.h"

#include "platform/com/ComRuntime.h"
#include "tests/src/media/join/RecordingMessageSink.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <chrono>
#include <fstream>

namespace {

constexpr int kRate = 44100;
constexpr const char* kOld = "the previous join";

struct FormatCase {
    const char* extension;
    const char* demuxer;
};

constexpr FormatCase kFormats[] = {
    {".wma", "asf"},   {".m4b", "mov,mp4,m4a,3gp,3g2,mj2"}, {".m4a", "mov,mp4,m4a,3gp,3g2,mj2"},
    {".opus", "ogg"},  {".mka", "matroska,webm"},           {".mp3", "mp3"},
    {".flac", "flac"},
};

std::string DemuxerOf(const std::string& path)
{
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        return "";
    }
    std::string name = format->iformat->name;
    avformat_close_input(&format);
    return name;
}

double DecodedSeconds(const std::string& path)
{
    return static_cast<double>(DecodeToPcm(path, kRate, 2).size()) / 2 / kRate;
}

class JoinJobFormatsTest : public ::testing::Test {
protected:
    void SetUp() override { CoInitialize(nullptr); }
    void TearDown() override { CoUninitialize(); }

    static JoinJob::Settings SettingsFor(const std::vector<std::string>& inputs)
    {
        JoinJob::Settings settings;
        for (const JoinInput& input : ProbeInputs(inputs)) {
            settings.sources.push_back({input.path, input.duration});
        }
        return settings;
    }
    // Waits, at most a minute, for `until` or the job's end.
    static void WaitWhileRunning(JoinJob& job, const std::function<bool()>& until)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (job.Running() && !until() && std::chrono::steady_clock::now() < deadline) {
            job.TakeEvents(std::chrono::milliseconds(20));
        }
    }

    TempFolder m_folder;
};

} // namespace

TEST_F(JoinJobFormatsTest, TypedNamesExtensionPicksTheFormatOfACompleteJoin)
{
    const std::string first = MakeToneFile(m_folder.File("a.wav"), {ToneKind::Wav, 440.0, 0.6, kRate, 2});
    const std::string second = MakeToneFile(m_folder.File("b.wav"), {ToneKind::Wav, 660.0, 0.9, kRate, 2});
    for (const FormatCase& row : kFormats) {
        SCOPED_TRACE(row.extension);
        const std::string output = m_folder.File(std::string("book") + row.extension);
        RecordingMessageSink messages;
        JoinJob job(CheckedOutput(output), SettingsFor({first, second}), messages);
        ASSERT_TRUE(job.Start());
        WaitWhileRunning(job, [] { return false; });
        EXPECT_EQ(job.GetState(), JoinJob::State::Complete);
        EXPECT_EQ(DemuxerOf(output), row.demuxer);
        // The .wma plays on through its last frame and the silence after it; the MP4 reader its
        // last AAC frame.
        EXPECT_NEAR(DecodedSeconds(output), 1.5, 2 * 2048.0 / kRate);
        EXPECT_TRUE(messages.messages.empty());
    }
}

TEST_F(JoinJobFormatsTest, StopLeavesAShorterWholeFileInTheFormat)
{
    const std::string longTone = MakeToneFile(m_folder.File("long.wav"), {ToneKind::Wav, 440.0, 120.0, 8000, 1});
    for (const FormatCase& row : kFormats) {
        SCOPED_TRACE(row.extension);
        const std::string output = m_folder.File(std::string("stopped") + row.extension);
        std::ofstream(output) << kOld;
        RecordingMessageSink messages;
        JoinJob job(CheckedOutput(output), SettingsFor({longTone}), messages);
        ASSERT_TRUE(job.Start());
        // Well into the sound, so that some of it has been coded whatever the queues between
        // the reader and the coder held.
        WaitWhileRunning(job, [&] { return job.Position().value_or(0) >= 30 * kUnitsPerSecond; });
        job.Stop();
        ASSERT_EQ(job.GetState(), JoinJob::State::Stopped);
        EXPECT_EQ(DemuxerOf(output), row.demuxer);
        // What the job says the file holds (tenths below 10 s, then whole seconds) is what
        // decodes from it.
        const std::string said = ". " + output + " holds the first ";
        ASSERT_EQ(job.StoppedText().rfind(said, 0), 0u) << job.StoppedText();
        const double kept = std::stod(job.StoppedText().substr(said.size()));
        const double seconds = DecodedSeconds(output);
        EXPECT_GT(seconds, 1.0);
        EXPECT_LT(seconds, 110.0);
        EXPECT_NEAR(seconds, kept, (kept < 10.0 ? 0.05 : 1.0) + 2 * 2048.0 / kRate);
    }
}
