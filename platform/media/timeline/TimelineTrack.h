// TimelineTrack: a track node of the editing timeline, holding sources ordered by start time.
// Created by Timeline::CreateEmptyNode; a group holds it once inserted. User-interface thread
// only.
#pragma once

#include "platform/media/TimelineInterfaces.h"

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/media/timeline/TimelineSource.h"

#include <vector>

class TimelineTrack final : public ComObject<IAMTimelineObj, IAMTimelineTrack> {
public:
    TimelineTrack() = default;

    // IAMTimelineObj: a track spans its sources; its times are not set directly.
    HRESULT GetStartStop(REFERENCE_TIME* start, REFERENCE_TIME* stop) override;
    HRESULT SetStartStop(REFERENCE_TIME start, REFERENCE_TIME stop) override;
    HRESULT GetTimelineType(TIMELINE_MAJOR_TYPE* type) override;
    // IAMTimelineTrack
    HRESULT SrcAdd(IAMTimelineObj* source) override;
    HRESULT GetSourcesCount(long* count) override;
    HRESULT GetSource(IAMTimelineObj** source, long index) override;

    const std::vector<ComPtr<TimelineSource>>& Sources() const { return m_sources; }
    REFERENCE_TIME End() const;
    bool IsInGroup() const { return m_inGroup; }
    void SetInGroup() { m_inGroup = true; }

private:
    std::vector<ComPtr<TimelineSource>> m_sources;
    bool m_inGroup = false;
};
