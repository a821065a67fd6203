/*
 * Keeps the graph's state and walks the filters in the given order to change it; the order is the
 * caller's, built from the renderers upstream.
 */
#include "platform/media/graph/GraphRunState.h"

HRESULT GraphRunState::Change(const std::vector<IBaseFilter*>& downstreamFirst, FILTER_STATE target)
{
    // Asking for the state the graph is already in does nothing.
    if (m_state == target) {
        return S_OK;
    }
    for (IBaseFilter* filter : downstreamFirst) {
        const HRESULT hr = target == State_Running ? filter->Run(0) : filter->Pause();
        if (FAILED(hr)) {
            // Only a start from stopped is undone; m_state is left unchanged on any failure.
            if (m_state == State_Stopped) {
                Stop(downstreamFirst);
            }
            return hr;
        }
    }
    m_state = target;
    return S_OK;
}

void GraphRunState::Stop(const std::vector<IBaseFilter*>& downstreamFirst)
{
    for (IBaseFilter* filter : downstreamFirst) {
        filter->Stop();
    }
    // Set whatever each filter's Stop did.
    m_state = State_Stopped;
}
