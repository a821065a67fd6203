// GraphPosition: the graph's seeking answers. The duration is the longest that any member
// (or, for a filter that answers none, any of its output pins) reports. The stop position
// is the one set, else the duration. While running, the current position is the one set
// plus how far the slowest source has handed its samples downstream, read without stopping
// the streams; paused or stopped, it is the position set.
//
// Threads: no lock of its own; the graph calls it under the graph's lock.
#pragma once

#include "platform/media/GraphInterfaces.h"

#include <optional>
#include <vector>

class GraphPosition {
public:
    // Takes the positions flagged AM_SEEKING_AbsolutePositioning; E_INVALIDARG for a
    // negative one.
    HRESULT Set(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags);
    LONGLONG Current(FILTER_STATE state, const std::vector<IBaseFilter*>& filters) const;
    // The stop position set, if one was.
    std::optional<LONGLONG> StopSet() const;
    static HRESULT Duration(const std::vector<IBaseFilter*>& filters, LONGLONG* duration);

private:
    LONGLONG m_current = 0;
    std::optional<LONGLONG> m_stop;
};
