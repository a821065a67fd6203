// The cache of measured items: found again for the same file and format only, never for a
// changed file, another format or a damaged entry; and the measuring that uses it.
#include "platform/media/loudness/LoudnessCache.h"
#include "platform/media/loudness/ParallelLoudnessMeasure.h"

#include "tests/support/MediaFixtures.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>

namespace {

// Gives each level its own figures, with two blocks, so the equality checks also cover the
// histogram.
ItemLoudness Figures(double lufs)
{
    ItemLoudness figures;
    figures.integrated = lufs;
    figures.truePeak = 0.25;
    figures.blocks.Add(lufs);
    figures.blocks.Add(lufs + 3.0);
    return figures;
}

TEST(LoudnessCacheTest, FindsAnEntryOnlyForTheSameFileAndFormat)
{
    TempFolder folder;
    const LoudnessCache cache(folder.File("cache"));
    const PcmFormat stereo;
    const PcmFormat mono{44100, 1, 16};
    // Changes in the first two fields still find the entry, while a change in the size or the time
    // misses it.
    const FileIdentity identity{1, 2, 1000, 123456789};
    // Any byte may stand in a name, a line break too.
    const std::string path = "/music/odd\nname \xE9.flac";
    // The same path is stored again with the mono format further on, so entries are kept apart by
    // format as well as path.
    ASSERT_TRUE(cache.Keep(path, identity, stereo, Figures(-23.5)));

    EXPECT_EQ(cache.Find(path, identity, stereo), Figures(-23.5));
    // Another inode with the same content is the same file as far as a copy goes.
    EXPECT_EQ(cache.Find(path, FileIdentity{9, 9, 1000, 123456789}, stereo), Figures(-23.5));
    EXPECT_FALSE(cache.Find(path, FileIdentity{1, 2, 1001, 123456789}, stereo)) << "another size";
    EXPECT_FALSE(cache.Find(path, FileIdentity{1, 2, 1000, 123456790}, stereo)) << "another time";
    EXPECT_FALSE(cache.Find(path, identity, mono)) << "another format";
    EXPECT_FALSE(cache.Find("/music/other.flac", identity, stereo));

    // Minus infinity, the loudness of silence, must come back as minus infinity after storing.
    const ItemLoudness silence = Figures(-std::numeric_limits<double>::infinity());
    ASSERT_TRUE(cache.Keep(path, identity, mono, silence));
    const auto found = cache.Find(path, identity, mono);
    ASSERT_TRUE(found);
    EXPECT_TRUE(std::isinf(found->integrated) && found->integrated < 0);
}

TEST(LoudnessCacheTest, ADamagedEntryIsNotUsed)
{
    TempFolder folder;
    const LoudnessCache cache(folder.File("cache"));
    const PcmFormat format;
    const FileIdentity identity{1, 2, 1000, 5};
    ASSERT_TRUE(cache.Keep("/a.flac", identity, format, Figures(-20.0)));
    const std::string entry = cache.EntryPath("/a.flac", format);
    std::ifstream in(entry, std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), {});
    // The entry is cut to empty, 10 bytes, half and all but its last byte. Each cut must make Find
    // miss rather than return partial figures.
    for (const std::size_t cut : {std::size_t{0}, std::size_t{10}, whole.size() / 2, whole.size() - 1}) {
        // The temporary stream is closed at the end of the statement, so Find reads the cut file.
        std::ofstream(entry, std::ios::binary | std::ios::trunc) << whole.substr(0, cut);
        EXPECT_FALSE(cache.Find("/a.flac", identity, format)) << "cut at " << cut;
    }
}

TEST(ParallelLoudnessMeasureTest, MeasuresOnceAndAgainWhenTheFileChanges)
{
    TempFolder folder;
    const PcmFormat format;
    const std::string quiet = MakeToneFile(folder.File("quiet.wav"), {ToneKind::Wav, 440.0, 2.0, 44100, 2});
    const std::string other = MakeToneFile(folder.File("other.flac"), {ToneKind::Flac, 1000.0, 3.0, 22050, 1});
    // The second field of each item is counted in the target format's frames: 2 × 44100 + 3 ×
    // 44100 gives the 5 × 44100 expected below, even though the second file is at 22050 Hz.
    const std::vector<ParallelLoudnessMeasure::Item> items = {{quiet, 2 * 44100}, {other, 3 * 44100}};
    const auto measure = [&] {
        // Each run gets a new cache object on the same folder, so hits in later runs come from the
        // stored entries.
        auto run = std::make_unique<ParallelLoudnessMeasure>(items, format, LoudnessCache(folder.File("cache")));
        EXPECT_TRUE(run->Wait(std::chrono::seconds(60)));
        return run;
    };
    const auto first = measure();
    EXPECT_EQ(first->FromCache(), 0u);
    EXPECT_EQ(first->FramesToRead(), 5 * 44100);
    EXPECT_EQ(first->FramesRead(), 5 * 44100);
    ASSERT_TRUE(first->Result(0) && first->Result(1));

    const auto second = measure();
    // The second run finds both items in the cache and has nothing to read.
    EXPECT_EQ(second->FromCache(), 2u);
    EXPECT_EQ(second->FramesToRead(), 0);
    EXPECT_EQ(second->Result(0), first->Result(0));
    EXPECT_EQ(second->Result(1), first->Result(1));

    // Twice as long at the same level: another size, so it is read again.
    MakeToneFile(quiet, {ToneKind::Wav, 440.0, 4.0, 44100, 2});
    // Only the rewritten file misses; its frames to read are the item's stated 2 × 44100, not its
    // new length.
    const auto third = measure();
    EXPECT_EQ(third->FromCache(), 1u);
    EXPECT_EQ(third->FramesToRead(), 2 * 44100);
    ASSERT_TRUE(third->Result(0));
    // The tone's level is unchanged, so the new figure stays within 0.1 of the first.
    EXPECT_NEAR(third->Result(0)->integrated, first->Result(0)->integrated, 0.1);
}

TEST(ParallelLoudnessMeasureTest, AFileThatCannotBeReadHasNoFigures)
{
    TempFolder folder;
    const std::string text = MakeTextFile(folder.File("not-sound.mp3"), "no sound here");
    // Without a cache, a text file and a missing file must both still finish and leave no figures.
    ParallelLoudnessMeasure run({{text, 44100}, {folder.File("missing.flac"), 44100}}, PcmFormat{}, std::nullopt);
    ASSERT_TRUE(run.Wait(std::chrono::seconds(60)));
    EXPECT_FALSE(run.Result(0));
    EXPECT_FALSE(run.Result(1));
}

} // namespace
