/*
 * Tests that TimelineBuilder lays entries end to end, one track each, in audio group 0, and
 * reports the total length. It also checks that when a COM call is made to fail through
 * FaultPoints, the expected message is shown and, for most faults, Build still returns S_OK. The
 * fixture builds from a list of durations, cycling four fixed names. ReadTracks reads the timeline
 * back into plain PlacedSource values, so whole layouts compare with ==. TearDown clears armed
 * faults before COM is released, so none leaks into the next test.
 */
#include "tests/src/media/join/RecordingMessageSink.h"

#include "src/media/join/TimelineBuilder.h"

#include "platform/com/ComRuntime.h"
#include "platform/system/FaultPoints.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One second in REFERENCE_TIME's 100 ns units.
constexpr REFERENCE_TIME kSecond = 10'000'000;

// Timeline start/stop and media start/stop of one source, plus its name; the defaulted == lets
// whole track layouts be compared.
struct PlacedSource {
    REFERENCE_TIME start;
    REFERENCE_TIME stop;
    REFERENCE_TIME mediaStart;
    REFERENCE_TIME mediaStop;
    std::wstring name;
    bool operator==(const PlacedSource&) const = default;
};

// Track by track, the sources of group 0 (a track without a source shows as an empty entry).
std::vector<std::vector<PlacedSource>> ReadTracks(IAMTimeline& timeline)
{
    std::vector<std::vector<PlacedSource>> tracks;
    ComPtr<IAMTimelineObj> group;
    // An empty result means the timeline has no group 0.
    if (FAILED(timeline.GetGroup(&group, 0))) {
        return tracks;
    }
    auto composition = group.As<IAMTimelineComp>();
    long trackCount = 0;
    composition->VTrackGetCount(&trackCount);
    for (long t = 0; t < trackCount; ++t) {
        ComPtr<IAMTimelineObj> trackObject;
        composition->GetVTrack(&trackObject, t);
        auto track = trackObject.As<IAMTimelineTrack>();
        long sourceCount = 0;
        track->GetSourcesCount(&sourceCount);
        std::vector<PlacedSource> sources;
        for (long s = 0; s < sourceCount; ++s) {
            ComPtr<IAMTimelineObj> source;
            track->GetSource(&source, s);
            PlacedSource placed{};
            source->GetStartStop(&placed.start, &placed.stop);
            auto settings = source.As<IAMTimelineSrc>();
            settings->GetMediaTimes(&placed.mediaStart, &placed.mediaStop);
            // The name comes back as a BSTR the caller owns; it is copied before SysFreeString,
            // and a null name reads as empty.
            BSTR name = nullptr;
            settings->GetMediaName(&name);
            placed.name = name ? name : L"";
            SysFreeString(name);
            sources.push_back(placed);
        }
        tracks.push_back(sources);
    }
    return tracks;
}

class TimelineBuilderTest : public ::testing::Test {
protected:
    void SetUp() override { CoInitialize(nullptr); }
    void TearDown() override
    {
        FaultPoints::Clear();
        CoUninitialize();
    }

    // Names cycle by index, so a fifth entry would reuse /music/a.mp3; timeline and totalDuration
    // are outputs that Build fills in.
    HRESULT Build(const std::vector<REFERENCE_TIME>& durations)
    {
        std::vector<TimelineEntry> entries;
        for (std::size_t i = 0; i < durations.size(); ++i) {
            entries.push_back({m_names[i % m_names.size()], durations[i]});
        }
        TimelineBuilder builder(messages);
        return builder.Build(entries, timeline, totalDuration);
    }

    const std::vector<const char*> m_names{"/music/a.mp3", "/music/b.ogg", "/music/c.flac", "/music/d.wav"};
    RecordingMessageSink messages;
    ComPtr<IAMTimeline> timeline;
    // Starts at -1 so a test can tell whether Build wrote a total.
    REFERENCE_TIME totalDuration = -1;
};

TEST_F(TimelineBuilderTest, PlacesItemsBackToBackFromZero)
{
    ASSERT_EQ(Build({2 * kSecond, 3 * kSecond, 4 * kSecond}), S_OK);
    EXPECT_EQ(totalDuration, 9 * kSecond);
    EXPECT_TRUE(messages.messages.empty());
    const auto tracks = ReadTracks(*timeline);
    // Each item starts where the previous one stops: the 2 s item fills 0..20'000'000 and the 3 s
    // item 20'000'000..50'000'000, while media times run from 0 for the item's own length.
    const std::vector<std::vector<PlacedSource>> expected{
        {{0, 20'000'000, 0, 20'000'000, L"/music/a.mp3"}},
        {{20'000'000, 50'000'000, 0, 30'000'000, L"/music/b.ogg"}},
        {{50'000'000, 90'000'000, 0, 40'000'000, L"/music/c.flac"}},
    };
    EXPECT_EQ(tracks, expected);
}

TEST_F(TimelineBuilderTest, ZeroLengthItems)
{
    struct Case {
        const char* name;
        std::vector<REFERENCE_TIME> durations;
        std::vector<std::vector<PlacedSource>> expected;
    };
    const Case cases[] = {
        {"trailing zero-length items get no track",
         {kSecond, 2 * kSecond, 0, 0},
         {{{0, kSecond, 0, kSecond, L"/music/a.mp3"}}, {{kSecond, 3 * kSecond, 0, 2 * kSecond, L"/music/b.ogg"}}}},
        {"all zero-length: one source from 0 to 0 for the first item", {0, 0, 0}, {{{0, 0, 0, 0, L"/music/a.mp3"}}}},
        {"a zero-length middle item gets a source from t to t",
         {kSecond, 0, kSecond},
         {{{0, kSecond, 0, kSecond, L"/music/a.mp3"}},
          {{kSecond, kSecond, 0, 0, L"/music/b.ogg"}},
          {{kSecond, 2 * kSecond, 0, kSecond, L"/music/c.flac"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Build(c.durations), S_OK);
        EXPECT_EQ(ReadTracks(*timeline), c.expected);
    }
}

TEST_F(TimelineBuilderTest, FailingSourceLeavesItsSpanEmptyAndLaterItemsInPlace)
{
    // One call is skipped and the next fails, so only the second item's source fails; track 1
    // stays empty while the third item keeps its 5 s to 9 s span.
    FaultPoints::Arm("IAMTimelineSrc::SetMediaName", E_FAIL, 1, 1);
    ASSERT_EQ(Build({2 * kSecond, 3 * kSecond, 4 * kSecond}), S_OK);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Could not configure pSource3Src"});
    const auto tracks = ReadTracks(*timeline);
    ASSERT_EQ(tracks.size(), 3u);
    EXPECT_TRUE(tracks[1].empty());
    ASSERT_EQ(tracks[2].size(), 1u);
    EXPECT_EQ(tracks[2][0].start, 50'000'000);
    EXPECT_EQ(tracks[2][0].stop, 90'000'000);
}

TEST_F(TimelineBuilderTest, EveryFailureMessage)
{
    struct Case {
        const char* fault;
        std::vector<RecordingMessageSink::Message> expected;
        HRESULT result;
    };
    // Steps taken once per entry fail for both entries and show their message twice; only a failed
    // timeline creation makes Build return E_FAIL, and only that message carries the caption
    // Error.
    const Case cases[] = {
        {"CoCreateInstance:AMTimeline", {{"Could not create timeline", "Error"}}, E_FAIL},
        {"IAMTimelineGroup::SetMediaType", {{"Could not set AudioGroupType", ""}}, S_OK},
        {"IAMTimeline::AddGroup", {{"Could not add audio group", ""}}, S_OK},
        {"IAMTimelineComp::VTrackInsBefore",
         {{"Could not insert pTrack3Obj", ""}, {"Could not insert pTrack3Obj", ""}},
         S_OK},
        {"IAMTimelineSrc::SetMediaTimes",
         {{"Could not set audio start and eng time!", ""}, {"Could not set audio start and eng time!", ""}},
         S_OK},
        {"IAMTimelineTrack::SrcAdd",
         {{"Could not add pSource3Obj to track", ""}, {"Could not add pSource3Obj to track", ""}},
         S_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Messages and faults are reset per case because the fixture's sink and timeline are
        // shared across the loop.
        messages.messages.clear();
        FaultPoints::Arm(c.fault, E_FAIL);
        EXPECT_EQ(Build({kSecond, kSecond}), c.result);
        EXPECT_EQ(messages.messages, c.expected);
        FaultPoints::Clear();
    }
}

TEST_F(TimelineBuilderTest, NodeCreationFailuresByKind)
{
    // The first node is the group, then track and source for each entry.
    struct Case {
        int skip;
        const char* expected;
    };
    // skip is how many CreateEmptyNode calls get through: 0 fails the group node, 1 the first
    // track, 2 the first source.
    const Case cases[] = {{0, "Could not create pAudioGroupObj"},
                          {1, "Could not create pTrack3Obj"},
                          {2, "Could not create the pSource3Obj"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        messages.messages.clear();
        FaultPoints::Arm("IAMTimeline::CreateEmptyNode", E_OUTOFMEMORY, c.skip, 1);
        // A single failed node creation yields one message, and Build still returns S_OK.
        EXPECT_EQ(Build({kSecond, kSecond}), S_OK);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{c.expected});
        FaultPoints::Clear();
    }
}

} // namespace
