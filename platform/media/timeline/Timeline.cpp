/*
 * Implements the timeline's node factory and its group list. CreateEmptyNode makes group, track
 * and source nodes. AddGroup takes a group once, and the getters index that list.
 * ValidateSourceNames walks every source of every track of every group and only checks that each
 * path names a regular file. GetDuration takes the latest group end. The mutating entry points
 * first go through RETURN_ON_FAULT with their interface name.
 */
#include "platform/media/timeline/Timeline.h"

#include "platform/com/ComRuntime.h"
#include "platform/media/MediaClasses.h"
#include "platform/system/FaultPoints.h"

#include <algorithm>
#include <filesystem>

HRESULT Timeline::CreateEmptyNode(IAMTimelineObj** node, TIMELINE_MAJOR_TYPE type)
{
    RETURN_ON_FAULT("IAMTimeline::CreateEmptyNode");
    if (!node) {
        return E_POINTER;
    }
    *node = nullptr;
    switch (type) {
    case TIMELINE_MAJOR_TYPE_GROUP:
        *node = MakeComObject<TimelineGroup>().Detach();
        return S_OK;
    case TIMELINE_MAJOR_TYPE_TRACK:
        *node = MakeComObject<TimelineTrack>().Detach();
        return S_OK;
    case TIMELINE_MAJOR_TYPE_SOURCE:
        *node = MakeComObject<TimelineSource>().Detach();
        return S_OK;
    default:
        // Compositions, transitions and effects play no part in joining sound.
        return E_NOTIMPL;
    }
}

HRESULT Timeline::AddGroup(IAMTimelineObj* object)
{
    RETURN_ON_FAULT("IAMTimeline::AddGroup");
    if (!object) {
        return E_POINTER;
    }
    // The cast refuses nodes of another kind or another implementation, and IsInTimeline keeps a
    // group from being added twice, here or to another timeline, because the flag is never
    // cleared.
    auto* group = dynamic_cast<TimelineGroup*>(object);
    if (!group || group->IsInTimeline()) {
        return E_INVALIDARG;
    }
    m_groups.emplace_back(group);
    group->SetInTimeline();
    return S_OK;
}

HRESULT Timeline::GetGroupCount(long* count)
{
    if (!count) {
        return E_POINTER;
    }
    *count = static_cast<long>(m_groups.size());
    return S_OK;
}

HRESULT Timeline::GetGroup(IAMTimelineObj** group, long index)
{
    if (!group) {
        return E_POINTER;
    }
    *group = nullptr;
    // Negatives are ruled out before the size_t comparison, so both -1 and an index equal to the
    // count give E_INVALIDARG.
    if (index < 0 || static_cast<std::size_t>(index) >= m_groups.size()) {
        return E_INVALIDARG;
    }
    *group = m_groups[static_cast<std::size_t>(index)].Get();
    (*group)->AddRef();
    return S_OK;
}

HRESULT Timeline::ValidateSourceNames(long, IUnknown*, LONG_PTR)
{
    // Nothing is shown and no name is replaced: a missing file is reported, and the render
    // engine refuses it with its own code when it connects.
    bool allFound = true;
    for (const auto& group : m_groups) {
        for (const auto& track : group->Tracks()) {
            for (const auto& source : track->Sources()) {
                std::error_code status;
                // The error_code overload keeps an unreadable path or a missing directory from
                // throwing; such a path counts as not found.
                if (!std::filesystem::is_regular_file(source->MediaPath(), status)) {
                    allFound = false;
                }
            }
        }
    }
    // S_FALSE is a success code, so a caller testing only SUCCEEDED won't see that a file is
    // missing.
    return allFound ? S_OK : S_FALSE;
}

HRESULT Timeline::GetDuration(REFERENCE_TIME* duration)
{
    if (!duration) {
        return E_POINTER;
    }
    // Starting at 0 gives an empty timeline, or groups without sources, duration 0; groups ending
    // at 50,000,000 and 80,000,000 give 80,000,000.
    REFERENCE_TIME end = 0;
    for (const auto& group : m_groups) {
        end = std::max(end, group->End());
    }
    *duration = end;
    return S_OK;
}
