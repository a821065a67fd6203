// Measuring on worker threads gives, file for file and in list order, what measuring one file
// after another gives: the same durations, the same refusals and the same messages.
#include "src/media/list/ParallelDurationProbe.h"
#include "src/media/list/MediaDurationProbe.h"
#include "tests/src/media/join/RecordingMessageSink.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Files by letter: tones of several kinds and lengths, and files the probe refuses.
const std::map<char, std::string>& Files()
{
    static TempFolder folder;
    static const std::map<char, std::string> files = {
        {'W', MakeToneFile(folder.File("a.wav"), {ToneKind::Wav, 440.0, 1.3})},
        {'M', MakeToneFile(folder.File("b.mp3"), {ToneKind::Mp3, 550.0, 2.0})},
        {'O', MakeToneFile(folder.File("c.ogg"), {ToneKind::OggVorbis, 660.0, 0.7})},
        {'V', MakeToneFile(folder.File("d.mp4"), {ToneKind::Mp4WithVideo, 330.0, 1.0})},
        {'b', MakeTextFile(folder.File("broken.mp3"), "not a sound")},
        {'e', MakeTextFile(folder.File("empty.wav"), "")},
        {'g', folder.File("gone.flac")},
    };
    return files;
}

std::vector<std::string> PathsOf(const std::string& pattern)
{
    std::vector<std::string> paths;
    for (const char letter : pattern) {
        paths.push_back(Files().at(letter));
    }
    return paths;
}

std::vector<ParallelDurationProbe::Outcome> OneAfterAnother(const std::vector<std::string>& paths)
{
    std::vector<ParallelDurationProbe::Outcome> outcomes;
    for (const std::string& path : paths) {
        RecordingMessageSink sink;
        MediaDurationProbe probe(sink);
        ParallelDurationProbe::Outcome outcome;
        outcome.measured = probe.Probe(path.c_str(), outcome.duration);
        for (const auto& message : sink.messages) {
            outcome.messages.push_back({message.text, message.caption});
        }
        outcomes.push_back(outcome);
    }
    return outcomes;
}

// Every result in list order; a stalled worker fails the test instead of hanging it.
std::vector<ParallelDurationProbe::Outcome> InOrder(ParallelDurationProbe& probe)
{
    std::vector<ParallelDurationProbe::Outcome> outcomes;
    for (std::size_t i = 0; i < probe.Count(); ++i) {
        if (!probe.WaitFor(i, std::chrono::seconds(30))) {
            ADD_FAILURE() << "file " << i << " was never measured";
            break;
        }
        outcomes.push_back(probe.Result(i));
    }
    return outcomes;
}

TEST(ParallelDurationProbeTest, ResultsInListOrderEqualMeasuringOneAfterAnother)
{
    const std::string patterns[] = {"", "W", "b", "WbM", "bbWM", "MObWeVgW", "bWbWbWbWbW", "WMOVWMOVWMOVbgeWMOV"};
    for (const std::string& pattern : patterns) {
        const std::vector<std::string> paths = PathsOf(pattern);
        const auto expected = OneAfterAnother(paths);
        for (const unsigned workers : {1u, 2u, 5u}) {
            ParallelDurationProbe probe(paths, workers);
            ASSERT_EQ(probe.Count(), paths.size());
            EXPECT_EQ(InOrder(probe), expected) << pattern << " with " << workers << " workers";
        }
    }
    // The refused files say why, once each, before anything of the next file.
    const auto outcomes = OneAfterAnother(PathsOf("bW"));
    ASSERT_EQ(outcomes[0].messages.size(), 1u);
    EXPECT_FALSE(outcomes[0].measured);
    EXPECT_EQ(outcomes[0].messages[0].caption, "Error");
    EXPECT_TRUE(outcomes[1].measured);
    EXPECT_EQ(outcomes[1].duration, 13'000'000);
}

TEST(ParallelDurationProbeTest, StoppingLeavesTheFilesNotStarted)
{
    constexpr unsigned kWorkers = 2;
    const std::vector<std::string> paths(2000, Files().at('W'));
    ParallelDurationProbe probe(paths, kWorkers);
    ASSERT_TRUE(probe.WaitFor(0, std::chrono::seconds(30)));
    probe.Stop();
    // Every file before the stop point was taken; of those, only the ones in hand at the stop
    // (one per worker) can still be unmeasured, so the stop point lies within kWorkers past the
    // last file measured. A worker may run ahead of another, so look at every file, not a prefix.
    std::size_t lastMeasured = 0;
    for (std::size_t index = 0; index < paths.size(); ++index) {
        if (probe.WaitFor(index, std::chrono::milliseconds(0))) {
            lastMeasured = index;
        }
    }
    const std::size_t neverStarted = lastMeasured + 1 + kWorkers;
    ASSERT_LT(neverStarted, paths.size());
    EXPECT_FALSE(probe.WaitFor(neverStarted, std::chrono::milliseconds(200)));
    EXPECT_TRUE(probe.Result(0).measured);
    EXPECT_EQ(probe.Result(0).duration, 13'000'000);
}

} // namespace
