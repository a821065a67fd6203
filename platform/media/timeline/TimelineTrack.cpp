/*
 * Implements a track node. It owns its sources in a vector kept sorted by start time. It refuses a
 * source that overlaps one it already holds or that already sits on a track. Its span runs from
 * the first source's start to the latest stop, both computed on demand, and its times can't be set
 * directly.
 */
#include "platform/media/timeline/TimelineTrack.h"

#include "platform/system/FaultPoints.h"

#include <algorithm>

HRESULT TimelineTrack::GetStartStop(REFERENCE_TIME* start, REFERENCE_TIME* stop)
{
    if (!start || !stop) {
        return E_POINTER;
    }
    *start = m_sources.empty() ? 0 : m_sources.front()->Start();
    *stop = End();
    return S_OK;
}

HRESULT TimelineTrack::SetStartStop(REFERENCE_TIME, REFERENCE_TIME)
{
    return E_NOTIMPL;
}

HRESULT TimelineTrack::GetTimelineType(TIMELINE_MAJOR_TYPE* type)
{
    if (!type) {
        return E_POINTER;
    }
    *type = TIMELINE_MAJOR_TYPE_TRACK;
    return S_OK;
}

HRESULT TimelineTrack::SrcAdd(IAMTimelineObj* object)
{
    RETURN_ON_FAULT("IAMTimelineTrack::SrcAdd");
    if (!object) {
        return E_POINTER;
    }
    auto* source = dynamic_cast<TimelineSource*>(object);
    if (!source || source->IsOnTrack()) {
        return E_INVALIDARG;
    }
    // Sources on one track may touch but not overlap; which one plays must be clear.
    for (const auto& other : m_sources) {
        // Spans are half-open: [0,10) and [10,20) touch and pass, while [0,10) and [5,15) overlap
        // and fail. A zero-length source at 5 also fails against [0,10), but one at 10 passes.
        if (source->Start() < other->Stop() && other->Start() < source->Stop()) {
            return E_INVALIDARG;
        }
    }
    // upper_bound puts a new source after any with the same start, and a shared start is possible
    // only when one of them is zero-length.
    const auto after = std::upper_bound(
        m_sources.begin(), m_sources.end(), source->Start(),
        [](REFERENCE_TIME start, const ComPtr<TimelineSource>& other) { return start < other->Start(); });
    m_sources.insert(after, ComPtr<TimelineSource>(source));
    // The source is marked only after the checks pass, so a refused source stays free to be added
    // elsewhere.
    source->SetOnTrack();
    return S_OK;
}

HRESULT TimelineTrack::GetSourcesCount(long* count)
{
    if (!count) {
        return E_POINTER;
    }
    *count = static_cast<long>(m_sources.size());
    return S_OK;
}

HRESULT TimelineTrack::GetSource(IAMTimelineObj** source, long index)
{
    if (!source) {
        return E_POINTER;
    }
    *source = nullptr;
    if (index < 0 || static_cast<std::size_t>(index) >= m_sources.size()) {
        return E_INVALIDARG;
    }
    *source = m_sources[static_cast<std::size_t>(index)].Get();
    (*source)->AddRef();
    return S_OK;
}

REFERENCE_TIME TimelineTrack::End() const
{
    REFERENCE_TIME end = 0;
    for (const auto& source : m_sources) {
        end = std::max(end, source->Stop());
    }
    return end;
}
