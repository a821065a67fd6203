// TimelineSource: a source node of the editing timeline: a media file played from its media
// start, placed at a span of the timeline. Created by Timeline::CreateEmptyNode; a track holds
// it once added. User-interface thread only; the render engine copies what it needs before
// streaming.
#pragma once

#include "platform/media/TimelineInterfaces.h"

#include "platform/com/ComObject.h"

#include <string>

class TimelineSource final : public ComObject<IAMTimelineObj, IAMTimelineSrc, ISourceGain> {
public:
    TimelineSource() = default;

    // IAMTimelineObj
    HRESULT GetStartStop(REFERENCE_TIME* start, REFERENCE_TIME* stop) override;
    HRESULT SetStartStop(REFERENCE_TIME start, REFERENCE_TIME stop) override;
    HRESULT GetTimelineType(TIMELINE_MAJOR_TYPE* type) override;
    // IAMTimelineSrc
    HRESULT GetMediaTimes(REFERENCE_TIME* start, REFERENCE_TIME* stop) override;
    HRESULT SetMediaTimes(REFERENCE_TIME start, REFERENCE_TIME stop) override;
    HRESULT GetMediaName(BSTR* name) override;
    HRESULT SetMediaName(BSTR name) override;
    // ISourceGain
    HRESULT SetGain(double gain) override;
    HRESULT GetGain(double* gain) override;

    REFERENCE_TIME Start() const { return m_start; }
    REFERENCE_TIME Stop() const { return m_stop; }
    REFERENCE_TIME MediaStart() const { return m_mediaStart; }
    double Gain() const { return m_gain; }
    // The media name as a file system path (UTF-8).
    std::string MediaPath() const;
    // A source belongs to one track at most.
    bool IsOnTrack() const { return m_onTrack; }
    void SetOnTrack() { m_onTrack = true; }

private:
    REFERENCE_TIME m_start = 0;
    REFERENCE_TIME m_stop = 0;
    REFERENCE_TIME m_mediaStart = 0;
    REFERENCE_TIME m_mediaStop = 0;
    std::wstring m_name;
    bool m_onTrack = false;
    double m_gain = 1.0;
};
