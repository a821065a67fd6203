// TimelineGroup: a group node of the editing timeline: the media type of its output and its
// tracks, in priority order (later tracks lie on top). Created by Timeline::CreateEmptyNode;
// the timeline holds it once added. User-interface thread only.
#pragma once

#include "platform/media/TimelineInterfaces.h"

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/media/base/MediaType.h"
#include "platform/media/timeline/TimelineTrack.h"

#include <vector>

class TimelineGroup final : public ComObject<IAMTimelineObj, IAMTimelineGroup, IAMTimelineComp> {
public:
    TimelineGroup() = default;

    // IAMTimelineObj: a group spans its tracks from time 0; its times are not set directly.
    HRESULT GetStartStop(REFERENCE_TIME* start, REFERENCE_TIME* stop) override;
    HRESULT SetStartStop(REFERENCE_TIME start, REFERENCE_TIME stop) override;
    HRESULT GetTimelineType(TIMELINE_MAJOR_TYPE* type) override;
    // IAMTimelineGroup
    HRESULT SetMediaType(AM_MEDIA_TYPE* type) override;
    HRESULT GetMediaType(AM_MEDIA_TYPE* type) override;
    HRESULT SetPreviewMode(BOOL preview) override;
    HRESULT GetPreviewMode(BOOL* preview) override;
    // IAMTimelineComp
    HRESULT VTrackInsBefore(IAMTimelineObj* track, long priority) override;
    HRESULT VTrackGetCount(long* count) override;
    HRESULT GetVTrack(IAMTimelineObj** track, long index) override;

    const std::vector<ComPtr<TimelineTrack>>& Tracks() const { return m_tracks; }
    const MediaType& Type() const { return m_type; }
    REFERENCE_TIME End() const;
    bool IsInTimeline() const { return m_inTimeline; }
    void SetInTimeline() { m_inTimeline = true; }

private:
    MediaType m_type;
    BOOL m_preview = TRUE;
    std::vector<ComPtr<TimelineTrack>> m_tracks;
    bool m_inTimeline = false;
};
