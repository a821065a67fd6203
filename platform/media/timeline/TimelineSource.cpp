/*
 * Implements a source node as stored values: its span on the timeline, its span within the media,
 * the media name and a gain. The setters reject negative starts and reversed spans, but they don't
 * relate the two spans to each other, so their lengths may differ. MediaPath converts the wide
 * name to the narrow path that the file checks take.
 */
#include "platform/media/timeline/TimelineSource.h"

#include "platform/com/ComRuntime.h"
#include "platform/system/FaultPoints.h"
#include "platform/system/FileApi.h"
#include "platform/system/TextConversion.h"

#include <algorithm>
#include <cmath>

HRESULT TimelineSource::GetStartStop(REFERENCE_TIME* start, REFERENCE_TIME* stop)
{
    if (!start || !stop) {
        return E_POINTER;
    }
    *start = m_start;
    *stop = m_stop;
    return S_OK;
}

HRESULT TimelineSource::SetStartStop(REFERENCE_TIME start, REFERENCE_TIME stop)
{
    // A zero-length span (start equal to stop) is allowed. A negative start or a stop before the
    // start is refused, and the old values stay.
    if (start < 0 || stop < start) {
        return E_INVALIDARG;
    }
    m_start = start;
    m_stop = stop;
    return S_OK;
}

HRESULT TimelineSource::GetTimelineType(TIMELINE_MAJOR_TYPE* type)
{
    if (!type) {
        return E_POINTER;
    }
    *type = TIMELINE_MAJOR_TYPE_SOURCE;
    return S_OK;
}

HRESULT TimelineSource::GetMediaTimes(REFERENCE_TIME* start, REFERENCE_TIME* stop)
{
    if (!start || !stop) {
        return E_POINTER;
    }
    *start = m_mediaStart;
    *stop = m_mediaStop;
    return S_OK;
}

HRESULT TimelineSource::SetMediaTimes(REFERENCE_TIME start, REFERENCE_TIME stop)
{
    RETURN_ON_FAULT("IAMTimelineSrc::SetMediaTimes");
    if (start < 0 || stop < start) {
        return E_INVALIDARG;
    }
    m_mediaStart = start;
    m_mediaStop = stop;
    return S_OK;
}

HRESULT TimelineSource::GetMediaName(BSTR* name)
{
    if (!name) {
        return E_POINTER;
    }
    *name = SysAllocString(m_name.c_str());
    return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT TimelineSource::SetMediaName(BSTR name)
{
    RETURN_ON_FAULT("IAMTimelineSrc::SetMediaName");
    if (!name) {
        return E_POINTER;
    }
    // The copy stops at the first null character, so an embedded null cuts the name short.
    m_name = name;
    return S_OK;
}

std::string TimelineSource::MediaPath() const
{
    return NarrowText(m_name);
}

HRESULT TimelineSource::SetGain(double gain)
{
    // NaN and infinities fail isfinite, and a gain of exactly 0 is accepted.
    if (!std::isfinite(gain) || gain < 0.0) {
        return E_INVALIDARG;
    }
    m_gain = gain;
    return S_OK;
}

HRESULT TimelineSource::GetGain(double* gain)
{
    if (!gain) {
        return E_POINTER;
    }
    *gain = m_gain;
    return S_OK;
}
