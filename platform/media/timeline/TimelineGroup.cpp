/*
 * Implements a group node. It checks and stores the output media type and a preview flag, and it
 * owns an ordered list of tracks. Its span always starts at 0 and ends at the latest end of any
 * track. That end is computed on demand from the tracks' sources, so sources added later move it.
 * Tracks are inserted by priority, and each track joins one group at most.
 */
#include "platform/media/timeline/TimelineGroup.h"

#include "platform/media/MediaErrors.h"
#include "platform/system/FaultPoints.h"

#include <algorithm>

HRESULT TimelineGroup::GetStartStop(REFERENCE_TIME* start, REFERENCE_TIME* stop)
{
    if (!start || !stop) {
        return E_POINTER;
    }
    *start = 0;
    *stop = End();
    return S_OK;
}

HRESULT TimelineGroup::SetStartStop(REFERENCE_TIME, REFERENCE_TIME)
{
    // The times come from the tracks, so setting them is refused.
    return E_NOTIMPL;
}

HRESULT TimelineGroup::GetTimelineType(TIMELINE_MAJOR_TYPE* type)
{
    if (!type) {
        return E_POINTER;
    }
    *type = TIMELINE_MAJOR_TYPE_GROUP;
    return S_OK;
}

HRESULT TimelineGroup::SetMediaType(AM_MEDIA_TYPE* type)
{
    RETURN_ON_FAULT("IAMTimelineGroup::SetMediaType");
    if (!type) {
        return E_POINTER;
    }
    // Only sound is joined; a PCM format block, when given, chooses the output format.
    if (type->majortype != MEDIATYPE_Audio) {
        return VFW_E_INVALIDMEDIATYPE;
    }
    // The format block is optional: without one, any audio type passes. With one, it needs 1 or 2
    // channels, 1000 to 192000 Hz and 8 or 16 bits, so 44100 Hz stereo 16-bit passes and 48000 Hz
    // with 24 bits fails.
    if (const WAVEFORMATEX* wave = WaveFormatOf(*type); wave &&
        (wave->nChannels < 1 || wave->nChannels > 2 || wave->nSamplesPerSec < 1000 || wave->nSamplesPerSec > 192000 ||
         (wave->wBitsPerSample != 8 && wave->wBitsPerSample != 16))) {
        return VFW_E_INVALIDMEDIATYPE;
    }
    // The type is stored only after every check passes, so a refused call keeps the previous type.
    m_type = MediaType(*type);
    return S_OK;
}

HRESULT TimelineGroup::GetMediaType(AM_MEDIA_TYPE* type)
{
    if (!type) {
        return E_POINTER;
    }
    return m_type.CopyTo(type);
}

HRESULT TimelineGroup::SetPreviewMode(BOOL preview)
{
    // Any nonzero BOOL becomes TRUE, so GetPreviewMode returns exactly TRUE or FALSE.
    m_preview = preview ? TRUE : FALSE;
    return S_OK;
}

HRESULT TimelineGroup::GetPreviewMode(BOOL* preview)
{
    if (!preview) {
        return E_POINTER;
    }
    *preview = m_preview;
    return S_OK;
}

HRESULT TimelineGroup::VTrackInsBefore(IAMTimelineObj* object, long priority)
{
    RETURN_ON_FAULT("IAMTimelineComp::VTrackInsBefore");
    if (!object) {
        return E_POINTER;
    }
    auto* track = dynamic_cast<TimelineTrack*>(object);
    if (!track || track->IsInGroup()) {
        return E_INVALIDARG;
    }
    // -1 appends; any other negative is refused.
    if (priority < -1) {
        return E_INVALIDARG;
    }
    // Priorities past the end are clamped: with 2 tracks, priority 5 inserts at index 2, the same
    // as -1, while priority 0 puts the track first.
    const std::size_t at =
        priority == -1 ? m_tracks.size() : std::min(static_cast<std::size_t>(priority), m_tracks.size());
    m_tracks.insert(m_tracks.begin() + static_cast<std::ptrdiff_t>(at), ComPtr<TimelineTrack>(track));
    // The track is marked only after it is inserted, so a refused call leaves it free for another
    // group.
    track->SetInGroup();
    return S_OK;
}

HRESULT TimelineGroup::VTrackGetCount(long* count)
{
    if (!count) {
        return E_POINTER;
    }
    *count = static_cast<long>(m_tracks.size());
    return S_OK;
}

HRESULT TimelineGroup::GetVTrack(IAMTimelineObj** track, long index)
{
    if (!track) {
        return E_POINTER;
    }
    *track = nullptr;
    if (index < 0 || static_cast<std::size_t>(index) >= m_tracks.size()) {
        return E_INVALIDARG;
    }
    *track = m_tracks[static_cast<std::size_t>(index)].Get();
    (*track)->AddRef();
    return S_OK;
}

REFERENCE_TIME TimelineGroup::End() const
{
    // An empty group, or one whose tracks have no sources, ends at 0.
    REFERENCE_TIME end = 0;
    for (const auto& track : m_tracks) {
        end = std::max(end, track->End());
    }
    return end;
}
