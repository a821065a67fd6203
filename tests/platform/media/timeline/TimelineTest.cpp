/*
 * Exercises the timeline object model that the render engine reads: a group, its tracks and their
 * sources are built through the same COM calls the program makes, then read back, misused,
 * validated, made to fail through fault points and turned into an AudioPlan. SetUp creates a fresh
 * timeline under COM for each test and TearDown clears any armed fault points.
 */
#include "platform/media/TimelineInterfaces.h"

#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/MediaClasses.h"
#include "platform/media/MediaErrors.h"
#include "platform/media/timeline/AudioPlan.h"
#include "platform/media/timeline/TimelineGroup.h"
#include "platform/system/FaultPoints.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An item to place: its file and its span on the timeline in 100 ns units.
struct Placed {
    std::string path;
    REFERENCE_TIME start;
    REFERENCE_TIME stop;
};

class TimelineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CoInitialize(nullptr);
        ASSERT_EQ(CoCreateInstance(CLSID_AMTimeline, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&m_timeline)), S_OK);
    }
    void TearDown() override
    {
        FaultPoints::Clear();
        CoUninitialize();
    }

    ComPtr<IAMTimelineObj> AddAudioGroup()
    {
        ComPtr<IAMTimelineObj> group;
        EXPECT_EQ(m_timeline->CreateEmptyNode(&group, TIMELINE_MAJOR_TYPE_GROUP), S_OK);
        AM_MEDIA_TYPE type{};
        type.majortype = MEDIATYPE_Audio;
        // Fixed-size samples of size 1 are set besides the major type; the tests only read the
        // major type back.
        type.bFixedSizeSamples = TRUE;
        type.lSampleSize = 1;
        EXPECT_EQ(group.As<IAMTimelineGroup>()->SetMediaType(&type), S_OK);
        EXPECT_EQ(m_timeline->AddGroup(group.Get()), S_OK);
        return group;
    }

    // What the program does for one item: a track appended to the group, a source on it.
    HRESULT Place(IAMTimelineObj* group, const Placed& item)
    {
        ComPtr<IAMTimelineObj> track;
        ComPtr<IAMTimelineObj> source;
        // Each step runs only when all earlier ones succeeded, so the first failing HRESULT is the
        // one returned, which the fault-point test relies on.
        HRESULT hr = m_timeline->CreateEmptyNode(&track, TIMELINE_MAJOR_TYPE_TRACK);
        if (SUCCEEDED(hr)) {
            // The raw group pointer is wrapped so IAMTimelineComp can be queried from it.
            hr = ComPtr<IAMTimelineObj>(group).As<IAMTimelineComp>()->VTrackInsBefore(track.Get(), -1);
        }
        if (SUCCEEDED(hr)) {
            hr = m_timeline->CreateEmptyNode(&source, TIMELINE_MAJOR_TYPE_SOURCE);
        }
        if (SUCCEEDED(hr)) {
            source->SetStartStop(item.start, item.stop);
            // Media times run from 0 for the span's length, so each source plays its file from the
            // start, as long on the timeline as in the file.
            hr = source.As<IAMTimelineSrc>()->SetMediaTimes(0, item.stop - item.start);
        }
        std::wstring name(item.path.begin(), item.path.end());
        if (SUCCEEDED(hr)) {
            hr = source.As<IAMTimelineSrc>()->SetMediaName(name.data());
        }
        if (SUCCEEDED(hr)) {
            hr = track.As<IAMTimelineTrack>()->SrcAdd(source.Get());
        }
        return hr;
    }

    ComPtr<IAMTimeline> m_timeline;
};

TEST_F(TimelineTest, ThreeItemsLieBackToBackOnThreeTracks)
{
    auto group = AddAudioGroup();
    // Spans of 2, 3 and 4 seconds, back to back, so the timeline lasts 9 s, 90'000'000.
    const Placed items[] = {{"/music/a.mp3", 0, 20'000'000},
                            {"/music/b.ogg", 20'000'000, 50'000'000},
                            {"/music/c.flac", 50'000'000, 90'000'000}};
    for (const auto& item : items) {
        ASSERT_EQ(Place(group.Get(), item), S_OK);
    }

    long groups = 0;
    ASSERT_EQ(m_timeline->GetGroupCount(&groups), S_OK);
    EXPECT_EQ(groups, 1);
    ComPtr<IAMTimelineObj> first;
    ASSERT_EQ(m_timeline->GetGroup(&first, 0), S_OK);
    EXPECT_EQ(first.Get(), group.Get());
    // Only one group exists, so index 1 is out of range.
    EXPECT_EQ(m_timeline->GetGroup(&first, 1), E_INVALIDARG);
    AM_MEDIA_TYPE type{};
    ASSERT_EQ(group.As<IAMTimelineGroup>()->GetMediaType(&type), S_OK);
    EXPECT_EQ(type.majortype, MEDIATYPE_Audio);
    FreeMediaType(type);

    auto comp = group.As<IAMTimelineComp>();
    long tracks = 0;
    ASSERT_EQ(comp->VTrackGetCount(&tracks), S_OK);
    ASSERT_EQ(tracks, 3);
    // Tracks come back in the order they were appended, one source on each, so the track index
    // matches the item index.
    for (long index = 0; index < tracks; ++index) {
        ComPtr<IAMTimelineObj> track;
        ASSERT_EQ(comp->GetVTrack(&track, index), S_OK);
        long sources = 0;
        ASSERT_EQ(track.As<IAMTimelineTrack>()->GetSourcesCount(&sources), S_OK);
        ASSERT_EQ(sources, 1);
        ComPtr<IAMTimelineObj> source;
        ASSERT_EQ(track.As<IAMTimelineTrack>()->GetSource(&source, 0), S_OK);
        REFERENCE_TIME start = -1;
        REFERENCE_TIME stop = -1;
        ASSERT_EQ(source->GetStartStop(&start, &stop), S_OK);
        EXPECT_EQ(start, items[index].start);
        EXPECT_EQ(stop, items[index].stop);
        // Media times read back as set: from 0 to the span length.
        ASSERT_EQ(source.As<IAMTimelineSrc>()->GetMediaTimes(&start, &stop), S_OK);
        EXPECT_EQ(start, 0);
        EXPECT_EQ(stop, items[index].stop - items[index].start);
        BSTR name = nullptr;
        ASSERT_EQ(source.As<IAMTimelineSrc>()->GetMediaName(&name), S_OK);
        EXPECT_EQ(std::wstring(name), std::wstring(items[index].path.begin(), items[index].path.end()));
        SysFreeString(name);
    }
    // The duration is where the last source stops.
    REFERENCE_TIME duration = 0;
    ASSERT_EQ(m_timeline->GetDuration(&duration), S_OK);
    EXPECT_EQ(duration, 90'000'000);
}

TEST_F(TimelineTest, NodesAnswerTheirOwnInterfacesAndRefuseMisuse)
{
    ComPtr<IAMTimelineObj> group;
    ComPtr<IAMTimelineObj> track;
    ComPtr<IAMTimelineObj> source;
    ASSERT_EQ(m_timeline->CreateEmptyNode(&group, TIMELINE_MAJOR_TYPE_GROUP), S_OK);
    ASSERT_EQ(m_timeline->CreateEmptyNode(&track, TIMELINE_MAJOR_TYPE_TRACK), S_OK);
    ASSERT_EQ(m_timeline->CreateEmptyNode(&source, TIMELINE_MAJOR_TYPE_SOURCE), S_OK);
    const std::pair<IAMTimelineObj*, TIMELINE_MAJOR_TYPE> kinds[] = {{group.Get(), TIMELINE_MAJOR_TYPE_GROUP},
                                                                     {track.Get(), TIMELINE_MAJOR_TYPE_TRACK},
                                                                     {source.Get(), TIMELINE_MAJOR_TYPE_SOURCE}};
    for (const auto& [node, kind] : kinds) {
        TIMELINE_MAJOR_TYPE type{};
        ASSERT_EQ(node->GetTimelineType(&type), S_OK);
        EXPECT_EQ(type, kind);
    }
    // Each node answers only the interface of its own kind.
    EXPECT_TRUE(group.As<IAMTimelineComp>());
    EXPECT_FALSE(group.As<IAMTimelineSrc>());
    EXPECT_TRUE(track.As<IAMTimelineTrack>());
    EXPECT_FALSE(track.As<IAMTimelineGroup>());
    EXPECT_TRUE(source.As<IAMTimelineSrc>());
    EXPECT_FALSE(source.As<IAMTimelineTrack>());

    ComPtr<IAMTimelineObj> effect;
    // Effect nodes are not implemented.
    EXPECT_EQ(m_timeline->CreateEmptyNode(&effect, TIMELINE_MAJOR_TYPE_EFFECT), E_NOTIMPL);
    // Each misuse is refused: a track as a group, a source as a track, a group as a source, a
    // start after the stop, a negative media start and a video type on a group.
    EXPECT_EQ(m_timeline->AddGroup(track.Get()), E_INVALIDARG);
    EXPECT_EQ(group.As<IAMTimelineComp>()->VTrackInsBefore(source.Get(), -1), E_INVALIDARG);
    EXPECT_EQ(track.As<IAMTimelineTrack>()->SrcAdd(group.Get()), E_INVALIDARG);
    EXPECT_EQ(source->SetStartStop(20, 10), E_INVALIDARG);
    EXPECT_EQ(source.As<IAMTimelineSrc>()->SetMediaTimes(-1, 10), E_INVALIDARG);
    AM_MEDIA_TYPE video{};
    video.majortype = MEDIATYPE_Video;
    EXPECT_EQ(group.As<IAMTimelineGroup>()->SetMediaType(&video), VFW_E_INVALIDMEDIATYPE);

    ASSERT_EQ(m_timeline->AddGroup(group.Get()), S_OK);
    // Adding the same node a second time is refused for groups, tracks and sources alike.
    EXPECT_EQ(m_timeline->AddGroup(group.Get()), E_INVALIDARG);
    ASSERT_EQ(group.As<IAMTimelineComp>()->VTrackInsBefore(track.Get(), -1), S_OK);
    EXPECT_EQ(group.As<IAMTimelineComp>()->VTrackInsBefore(track.Get(), -1), E_INVALIDARG);
    ASSERT_EQ(source->SetStartStop(0, 10'000'000), S_OK);
    ASSERT_EQ(track.As<IAMTimelineTrack>()->SrcAdd(source.Get()), S_OK);
    EXPECT_EQ(track.As<IAMTimelineTrack>()->SrcAdd(source.Get()), E_INVALIDARG);
    ComPtr<IAMTimelineObj> overlapping;
    ASSERT_EQ(m_timeline->CreateEmptyNode(&overlapping, TIMELINE_MAJOR_TYPE_SOURCE), S_OK);
    ASSERT_EQ(overlapping->SetStartStop(5'000'000, 15'000'000), S_OK);
    // A source overlapping the one on the track is refused; one starting exactly at its stop is
    // accepted, so the stop is exclusive.
    EXPECT_EQ(track.As<IAMTimelineTrack>()->SrcAdd(overlapping.Get()), E_INVALIDARG);
    ASSERT_EQ(overlapping->SetStartStop(10'000'000, 15'000'000), S_OK);
    EXPECT_EQ(track.As<IAMTimelineTrack>()->SrcAdd(overlapping.Get()), S_OK);
}

TEST_F(TimelineTest, ValidateSourceNamesReportsMissingFilesAndChangesNothing)
{
    TempFolder folder;
    const std::string present = MakeTextFile(folder.File("present.wav"), "x");
    auto group = AddAudioGroup();
    ASSERT_EQ(Place(group.Get(), {present, 0, 10}), S_OK);
    // Popup and replace are asked for along with check; with every file present the result is
    // S_OK.
    const long flags = SFN_VALIDATEF_CHECK | SFN_VALIDATEF_POPUP | SFN_VALIDATEF_REPLACE;
    EXPECT_EQ(m_timeline->ValidateSourceNames(flags, nullptr, 0), S_OK);

    const std::string missing = folder.File("gone.mp3");
    ASSERT_EQ(Place(group.Get(), {missing, 10, 20}), S_OK);
    // One missing file turns the result into S_FALSE, and the name on the second track stays as
    // placed.
    EXPECT_EQ(m_timeline->ValidateSourceNames(flags, nullptr, 0), S_FALSE);
    ComPtr<IAMTimelineObj> track;
    ComPtr<IAMTimelineObj> source;
    ASSERT_EQ(group.As<IAMTimelineComp>()->GetVTrack(&track, 1), S_OK);
    ASSERT_EQ(track.As<IAMTimelineTrack>()->GetSource(&source, 0), S_OK);
    BSTR name = nullptr;
    ASSERT_EQ(source.As<IAMTimelineSrc>()->GetMediaName(&name), S_OK);
    EXPECT_EQ(std::wstring(name), std::wstring(missing.begin(), missing.end()));
    SysFreeString(name);
}

TEST_F(TimelineTest, FaultPointsFailTheCallsTheProgramMakes)
{
    const char* names[] = {"IAMTimeline::CreateEmptyNode",  "IAMTimelineGroup::SetMediaType",
                           "IAMTimeline::AddGroup",         "IAMTimelineComp::VTrackInsBefore",
                           "IAMTimelineSrc::SetMediaTimes", "IAMTimelineSrc::SetMediaName",
                           "IAMTimelineTrack::SrcAdd"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // Each fault point gets a fresh timeline, armed with E_OUTOFMEMORY before the building
        // steps run.
        ASSERT_EQ(CoCreateInstance(CLSID_AMTimeline, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&m_timeline)), S_OK);
        FaultPoints::Arm(name, E_OUTOFMEMORY);
        ComPtr<IAMTimelineObj> group;
        HRESULT hr = m_timeline->CreateEmptyNode(&group, TIMELINE_MAJOR_TYPE_GROUP);
        if (SUCCEEDED(hr)) {
            AM_MEDIA_TYPE type{};
            type.majortype = MEDIATYPE_Audio;
            hr = group.As<IAMTimelineGroup>()->SetMediaType(&type);
        }
        if (SUCCEEDED(hr)) {
            hr = m_timeline->AddGroup(group.Get());
        }
        if (SUCCEEDED(hr)) {
            hr = Place(group.Get(), {"/music/a.mp3", 0, 10});
        }
        // Whichever step holds the armed point must fail, and its code must pass up unchanged
        // through the chain of steps; Calls shows the point was reached.
        EXPECT_EQ(hr, E_OUTOFMEMORY);
        EXPECT_GE(FaultPoints::Calls(name), 1);
        FaultPoints::Clear();
    }

    // A skip count lets the earlier calls through: the second item's track is refused.
    auto group = AddAudioGroup();
    FaultPoints::Arm("IAMTimelineComp::VTrackInsBefore", E_FAIL, 1, 1);
    EXPECT_EQ(Place(group.Get(), {"/music/a.mp3", 0, 10}), S_OK);
    EXPECT_EQ(Place(group.Get(), {"/music/b.mp3", 10, 20}), E_FAIL);
    // The fault hits one call only, so the third item places normally.
    EXPECT_EQ(Place(group.Get(), {"/music/c.mp3", 20, 30}), S_OK);
    long tracks = 0;
    group.As<IAMTimelineComp>()->VTrackGetCount(&tracks);
    // The refused track was not added, so two of the three remain.
    EXPECT_EQ(tracks, 2);
}

TEST_F(TimelineTest, PlanCoversTheWholeLengthWithSilenceWhereNoSourceLies)
{
    auto group = AddAudioGroup();
    // An empty span (a source that could not be configured), a zero-length source in the
    // middle, a source on a later track lying over an earlier one.
    ASSERT_EQ(Place(group.Get(), {"/a.wav", 0, 3'333'333}), S_OK);
    // The zero-length source at 6'666'667 yields no segment, and its file is absent from Files.
    ASSERT_EQ(Place(group.Get(), {"/b.wav", 6'666'667, 6'666'667}), S_OK);
    ASSERT_EQ(Place(group.Get(), {"/c.wav", 6'666'667, 10'000'001}), S_OK);
    ASSERT_EQ(Place(group.Get(), {"/d.wav", 8'000'000, 9'000'000}), S_OK);

    // AudioPlan works on the concrete TimelineGroup, so the COM node is cast to it.
    auto* layout = dynamic_cast<TimelineGroup*>(group.Get());
    ASSERT_NE(layout, nullptr);
    // Plans the group for 10'000'001 units, one second plus one unit, at 44100 Hz 16-bit stereo.
    const auto plan = AudioPlan::Build(*layout, 10'000'001, {44100, 2, 16});
    struct Expected {
        std::string path;
        REFERENCE_TIME mediaStart;
        std::int64_t frames;
    };
    // Traced at 44100 Hz: /a.wav ends at 3'333'333, frame 14700; silence (empty path) runs to
    // 6'666'667, frame 29400; /c.wav plays to 8'000'000, frame 35280, 5880 frames; /d.wav on the
    // later track wins to frame 39690; /c.wav resumes at media time 9'000'000 - 6'666'667 =
    // 2'333'333 for the last 4410 frames.
    const Expected expected[] = {
        {"/a.wav", 0, 14700}, {"", 0, 14700}, {"/c.wav", 0, 5880}, {"/d.wav", 0, 4410}, {"/c.wav", 2'333'333, 4410},
    };
    ASSERT_EQ(plan.Segments().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(plan.Segments()[i].path, expected[i].path);
        EXPECT_EQ(plan.Segments()[i].mediaStart, expected[i].mediaStart);
        EXPECT_EQ(plan.Segments()[i].frames, expected[i].frames);
    }
    // The source plays the segments one after another: together they last the timeline's
    // length to the frame, round(duration * rate).
    std::int64_t played = 0;
    for (const auto& segment : plan.Segments()) {
        played += segment.frames;
    }
    // 10'000'001 units at 44100 Hz is 44100.0004 frames, which rounds to 44100.
    EXPECT_EQ(played, 44100);
    // Files names each played file once, in order of first use, leaving out the zero-length one.
    EXPECT_EQ(plan.Files(), (std::vector<std::string>{"/a.wav", "/c.wav", "/d.wav"}));
}

} // namespace
