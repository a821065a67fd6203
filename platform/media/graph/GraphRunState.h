// GraphRunState: the graph's state and the order its filters change state in. Run and Pause
// go from the renderers upstream, so every filter is ready before the data reaches it and
// sources start last; Stop goes the same way, so a filter blocked in a downstream Receive is
// released by the downstream filter's Stop before its own Stop joins its threads.
//
// Threads: no lock of its own; the graph calls it under the graph's lock from the thread
// controlling the graph.
#pragma once

#include "platform/media/FilterInterfaces.h"

#include <vector>

class GraphRunState {
public:
    FILTER_STATE State() const { return m_state; }

    // Moves every filter of `downstreamFirst` to `target` (running or paused). A filter that
    // fails leaves the graph where it was, stopping those already started from stopped.
    HRESULT Change(const std::vector<IBaseFilter*>& downstreamFirst, FILTER_STATE target);
    // Stops every filter; returns when each has stopped and joined its threads.
    void Stop(const std::vector<IBaseFilter*>& downstreamFirst);

private:
    FILTER_STATE m_state = State_Stopped;
};
