// Timeline: the editing timeline (CLSID_AMTimeline): creates empty group, track and source
// nodes and holds the groups added to it. It reads no media; ValidateSourceNames only looks
// whether the files exist. User-interface thread only; the render engine takes a copy of the
// layout before it streams.
#pragma once

#include "platform/media/TimelineInterfaces.h"

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/media/timeline/TimelineGroup.h"

#include <vector>

class Timeline final : public ComObject<IAMTimeline> {
public:
    Timeline() = default;

    HRESULT CreateEmptyNode(IAMTimelineObj** node, TIMELINE_MAJOR_TYPE type) override;
    HRESULT AddGroup(IAMTimelineObj* group) override;
    HRESULT GetGroupCount(long* count) override;
    HRESULT GetGroup(IAMTimelineObj** group, long index) override;
    HRESULT ValidateSourceNames(long flags, IUnknown* locator, LONG_PTR notifyEvent) override;
    HRESULT GetDuration(REFERENCE_TIME* duration) override;

    const std::vector<ComPtr<TimelineGroup>>& Groups() const { return m_groups; }

private:
    std::vector<ComPtr<TimelineGroup>> m_groups;
};
