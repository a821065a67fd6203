/*
 * Builds the timeline in three steps: create it, add one audio group, then give each entry a track
 * holding one source placed right after the previous one. Only a failure to create the timeline is
 * returned; later ones are shown through the sink.
 */
#include "src/media/join/TimelineBuilder.h"

#include "platform/com/ComRuntime.h"
#include "platform/media/MediaClasses.h"
#include "platform/system/FileApi.h"

#include <vector>

namespace {

// The group carries only its major type; the render engine picks its default PCM output.
AM_MEDIA_TYPE AudioGroupMediaType()
{
    AM_MEDIA_TYPE type{};
    type.majortype = MEDIATYPE_Audio;
    type.subtype = GUID_NULL;
    type.formattype = GUID_NULL;
    type.bFixedSizeSamples = TRUE;
    type.bTemporalCompression = FALSE;
    type.lSampleSize = 1;
    return type;
}

} // namespace

HRESULT TimelineBuilder::Build(std::span<const TimelineEntry> entries, ComPtr<IAMTimeline>& timeline,
                               REFERENCE_TIME& totalDuration)
{
    timeline.Reset();
    HRESULT hr = CoCreateInstance(CLSID_AMTimeline, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&timeline));
    if (FAILED(hr)) {
        m_messages.ShowMessage("Could not create timeline", "Error");
        return hr;
    }

    // Summed before anything is added, so the total counts every entry even if the group cannot be
    // made.
    totalDuration = 0;
    for (const TimelineEntry& entry : entries) {
        totalDuration += entry.duration;
    }

    if (!entries.empty()) {
        // Without a group no entry is placed, yet Build still returns S_OK.
        if (ComPtr<IAMTimelineObj> group = AddAudioGroup(*timeline)) {
            REFERENCE_TIME start = 0;
            for (const TimelineEntry& entry : entries) {
                const REFERENCE_TIME stop = start + entry.duration;
                AddEntry(*timeline, *group, entry, start, stop);
                start = stop;
                // Items after the timeline's end (all of them measured as empty) get no track.
                if (start == totalDuration) {
                    // Durations 5, 3 and 0 give a total of 8, so the third entry gets no track;
                    // when all are 0, the first still gets one, as the test follows AddEntry.
                    break;
                }
            }
        }
    }

    timeline->ValidateSourceNames(SFN_VALIDATEF_CHECK | SFN_VALIDATEF_POPUP | SFN_VALIDATEF_REPLACE, nullptr, 0);
    return S_OK;
}

ComPtr<IAMTimelineObj> TimelineBuilder::AddAudioGroup(IAMTimeline& timeline)
{
    ComPtr<IAMTimelineObj> group;
    if (FAILED(timeline.CreateEmptyNode(&group, TIMELINE_MAJOR_TYPE_GROUP))) {
        m_messages.ShowMessage("Could not create pAudioGroupObj");
        return {};
    }
    ComPtr<IAMTimelineGroup> groupSettings = group.As<IAMTimelineGroup>();
    AM_MEDIA_TYPE type = AudioGroupMediaType();
    if (!groupSettings || FAILED(groupSettings->SetMediaType(&type))) {
        m_messages.ShowMessage("Could not set AudioGroupType");
        return {};
    }
    if (FAILED(timeline.AddGroup(group.Get()))) {
        m_messages.ShowMessage("Could not add audio group");
        return {};
    }
    return group;
}

void TimelineBuilder::AddEntry(IAMTimeline& timeline, IAMTimelineObj& group, const TimelineEntry& entry,
                               REFERENCE_TIME start, REFERENCE_TIME stop)
{
    ComPtr<IAMTimelineObj> track;
    if (FAILED(timeline.CreateEmptyNode(&track, TIMELINE_MAJOR_TYPE_TRACK))) {
        m_messages.ShowMessage("Could not create pTrack3Obj");
        return;
    }
    ComPtr<IAMTimelineComp> composition;
    group.QueryInterface(IID_PPV_ARGS(&composition));
    // Priority -1 puts each new track after those already in the group.
    if (!composition || FAILED(composition->VTrackInsBefore(track.Get(), -1))) {
        m_messages.ShowMessage("Could not insert pTrack3Obj");
        return;
    }

    std::vector<wchar_t> wideName(MAX_PATH, L'\0');
    // The path is converted from the ANSI code page into a zero-filled buffer of MAX_PATH
    // characters; -1 converts through its terminating null.
    MultiByteToWideChar(CP_ACP, 0, entry.path, -1, wideName.data(), static_cast<int>(wideName.size()));

    ComPtr<IAMTimelineObj> source;
    if (FAILED(timeline.CreateEmptyNode(&source, TIMELINE_MAJOR_TYPE_SOURCE))) {
        m_messages.ShowMessage("Could not create the pSource3Obj");
        return;
    }
    // The source sits at start..stop on the timeline and plays the file from 0 for the same
    // length: an entry placed at 5 to 8 s plays the file's first 3 s.
    source->SetStartStop(start, stop);
    ComPtr<IAMTimelineSrc> sourceSettings = source.As<IAMTimelineSrc>();
    if (!sourceSettings || FAILED(sourceSettings->SetMediaTimes(0, stop - start))) {
        m_messages.ShowMessage("Could not set audio start and eng time!");
        return;
    }
    if (FAILED(sourceSettings->SetMediaName(wideName.data()))) {
        m_messages.ShowMessage("Could not configure pSource3Src");
        return;
    }
    ComPtr<IAMTimelineTrack> trackSettings = track.As<IAMTimelineTrack>();
    // The source joins the track last, once its times and name are set; an earlier failure returns
    // with the track left empty in the group.
    if (!trackSettings || FAILED(trackSettings->SrcAdd(source.Get()))) {
        m_messages.ShowMessage("Could not add pSource3Obj to track");
    }
}
