#include "platform/media/timeline/TimelineSource.h"

#include "platform/com/ComRuntime.h"
#include "platform/system/FaultPoints.h"
#include "platform/system/FileApi.h"

#include <algorithm>

HRESULT TimelineSource::GetStartStop(REFERENCE_TIME* start, REFERENCE_TIME* stop)
{
    if (const HRESULT fault = FaultPoints::Hit("IAMTimelineObj::GetStartStop"); FAILED(fault)) {
        return fault;
    }
    if (!start || !stop) {
        return E_POINTER;
    }
    *start = m_start;
    *stop = m_stop;
    return S_OK;
}

HRESULT TimelineSource::SetStartStop(REFERENCE_TIME start, REFERENCE_TIME stop)
{
    if (const HRESULT fault = FaultPoints::Hit("IAMTimelineObj::SetStartStop"); FAILED(fault)) {
        return fault;
    }
    if (start < 0 || stop < start) {
        return E_INVALIDARG;
    }
    m_start = start;
    m_stop = stop;
    return S_OK;
}

HRESULT TimelineSource::GetTimelineType(TIMELINE_MAJOR_TYPE* type)
{
    if (const HRESULT fault = FaultPoints::Hit("IAMTimelineObj::GetTimelineType"); FAILED(fault)) {
        return fault;
    }
    if (!type) {
        return E_POINTER;
    }
    *type = TIMELINE_MAJOR_TYPE_SOURCE;
    return S_OK;
}

HRESULT TimelineSource::GetMediaTimes(REFERENCE_TIME* start, REFERENCE_TIME* stop)
{
    if (const HRESULT fault = FaultPoints::Hit("IAMTimelineSrc::GetMediaTimes"); FAILED(fault)) {
        return fault;
    }
    if (!start || !stop) {
        return E_POINTER;
    }
    *start = m_mediaStart;
    *stop = m_mediaStop;
    return S_OK;
}

HRESULT TimelineSource::SetMediaTimes(REFERENCE_TIME start, REFERENCE_TIME stop)
{
    if (const HRESULT fault = FaultPoints::Hit("IAMTimelineSrc::SetMediaTimes"); FAILED(fault)) {
        return fault;
    }
    if (start < 0 || stop < start) {
        return E_INVALIDARG;
    }
    m_mediaStart = start;
    m_mediaStop = stop;
    return S_OK;
}

HRESULT TimelineSource::GetMediaName(BSTR* name)
{
    if (const HRESULT fault = FaultPoints::Hit("IAMTimelineSrc::GetMediaName"); FAILED(fault)) {
        return fault;
    }
    if (!name) {
        return E_POINTER;
    }
    *name = SysAllocString(m_name.c_str());
    return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT TimelineSource::SetMediaName(BSTR name)
{
    if (const HRESULT fault = FaultPoints::Hit("IAMTimelineSrc::SetMediaName"); FAILED(fault)) {
        return fault;
    }
    if (!name) {
        return E_POINTER;
    }
    m_name = name;
    return S_OK;
}

std::string TimelineSource::MediaPath() const
{
    if (m_name.empty()) {
        return {};
    }
    const int length = static_cast<int>(m_name.size());
    const int bytes = WideCharToMultiByte(CP_ACP, 0, m_name.c_str(), length, nullptr, 0, nullptr, nullptr);
    std::string path(static_cast<std::size_t>(std::max(bytes, 0)), '\0');
    if (bytes > 0) {
        WideCharToMultiByte(CP_ACP, 0, m_name.c_str(), length, path.data(), bytes, nullptr, nullptr);
    }
    return path;
}
