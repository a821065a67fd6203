/*
 * Each COM call checks its pointers, takes the graph's mutex where it touches members, run state
 * or position, and hands the work to the part that owns it. Notify and the event getters never
 * take that mutex, because CompletionCounter and EventQueue lock their own. A streaming thread
 * reporting an event therefore never waits behind Stop, which holds the mutex while filters join
 * their threads. Several entry points first ask FaultPoints, so a test can make them fail with a
 * chosen result.
 */
#include "platform/media/graph/FilterGraph.h"

#include "platform/media/MediaErrors.h"
#include "platform/media/graph/GraphWalker.h"
#include "platform/system/FaultPoints.h"
#include "platform/system/TextConversion.h"

#include <algorithm>

FilterGraph::FilterGraph(FileRecipe renderFile)
    : m_renderFile(renderFile), m_videoWindow(*static_cast<IGraphBuilder*>(this), *this),
      m_volume(*static_cast<IGraphBuilder*>(this), *this)
{
}

FilterGraph::~FilterGraph()
{
    // The filters are stopped downstream first before RemoveAll, so no streaming thread is still
    // running when their pins are disconnected and they leave the graph.
    std::lock_guard lock(m_mutex);
    m_runState.Stop(m_members.DownstreamFirst());
    m_members.RemoveAll();
}

// Copies the member list under the lock, so the caller can walk it without holding the graph's
// mutex.
std::vector<ComPtr<IBaseFilter>> FilterGraph::MemberSnapshot()
{
    std::lock_guard lock(m_mutex);
    std::vector<ComPtr<IBaseFilter>> filters;
    for (IBaseFilter* filter : m_members.Filters()) {
        filters.emplace_back(filter);
    }
    return filters;
}

HRESULT FilterGraph::AddFilter(IBaseFilter* filter, LPCWSTR name)
{
    // The fault point is checked before the null check, so a test's fault is returned even for a
    // null filter.
    RETURN_ON_FAULT("IFilterGraph::AddFilter");
    if (!filter) {
        return E_POINTER;
    }
    std::lock_guard lock(m_mutex);
    return m_members.Add(this, filter, name);
}

HRESULT FilterGraph::RemoveFilter(IBaseFilter* filter)
{
    std::lock_guard lock(m_mutex);
    if (!m_members.Contains(filter)) {
        return VFW_E_NOT_FOUND;
    }
    // Membership is checked before state, so an unknown filter reports not found even while the
    // graph runs.
    if (m_runState.State() != State_Stopped) {
        return VFW_E_NOT_STOPPED;
    }
    m_members.Remove(filter);
    return S_OK;
}

HRESULT FilterGraph::FindFilterByName(LPCWSTR name, IBaseFilter** filter)
{
    if (!name || !filter) {
        return E_POINTER;
    }
    *filter = nullptr;
    std::lock_guard lock(m_mutex);
    return m_members.FindByName(name, filter);
}

HRESULT FilterGraph::ConnectDirect(IPin* output, IPin* input, const AM_MEDIA_TYPE* type)
{
    if (!output || !input) {
        return E_POINTER;
    }
    std::lock_guard lock(m_mutex);
    // Connections change only while stopped, so no streaming thread sees a pin being reconnected.
    if (m_runState.State() != State_Stopped) {
        return VFW_E_NOT_STOPPED;
    }
    return FilterSet::ConnectDirect(output, input, type);
}

HRESULT FilterGraph::Connect(IPin* output, IPin* input)
{
    if (!output || !input) {
        return E_POINTER;
    }
    std::lock_guard lock(m_mutex);
    if (m_runState.State() != State_Stopped) {
        return VFW_E_NOT_STOPPED;
    }
    return FilterSet::Connect(output, input);
}

HRESULT FilterGraph::Disconnect(IPin* pin)
{
    if (!pin) {
        return E_POINTER;
    }
    std::lock_guard lock(m_mutex);
    return pin->Disconnect();
}

HRESULT FilterGraph::RenderFile(LPCWSTR file, LPCWSTR)
{
    if (!file) {
        return E_POINTER;
    }
    {
        // The state check is done in its own block because std::mutex is not recursive, so the
        // lock must be released before the recipe runs.
        std::lock_guard lock(m_mutex);
        if (m_runState.State() != State_Stopped) {
            return VFW_E_NOT_STOPPED;
        }
    }
    // The recipe builds through AddFilter and RemoveFilter, which take the lock themselves.
    return m_renderFile(*this, NarrowText(file));
}

HRESULT FilterGraph::ChangeState(FILTER_STATE target)
{
    std::lock_guard lock(m_mutex);
    const std::vector<IBaseFilter*> order = m_members.DownstreamFirst();
    // Only leaving Stopped starts a new run. Stopped to Paused resets the renderer count and the
    // completion latch, but Paused to Running does not, so completions already counted stay
    // counted.
    if (m_runState.State() == State_Stopped) {
        m_completion.Start(
            static_cast<std::size_t>(std::count_if(order.begin(), order.end(), GraphWalker::IsRenderer)));
        m_events.ResetCompletion();
    }
    return m_runState.Change(order, target);
}

HRESULT FilterGraph::Run()
{
    RETURN_ON_FAULT("IMediaControl::Run");
    return ChangeState(State_Running);
}

HRESULT FilterGraph::Pause()
{
    return ChangeState(State_Paused);
}

HRESULT FilterGraph::Stop()
{
    RETURN_ON_FAULT("IMediaControl::Stop");
    std::lock_guard lock(m_mutex);
    m_runState.Stop(m_members.DownstreamFirst());
    // Every streaming thread has been joined, so nothing can queue behind the flush.
    m_events.Flush();
    return S_OK;
}

HRESULT FilterGraph::GetState(long, OAFilterState* state)
{
    if (!state) {
        return E_POINTER;
    }
    std::lock_guard lock(m_mutex);
    *state = m_runState.State();
    return S_OK;
}

HRESULT FilterGraph::GetEvent(long* code, LONG_PTR* param1, LONG_PTR* param2, long timeoutMs)
{
    if (!code || !param1 || !param2) {
        return E_POINTER;
    }
    EventQueue::Event event;
    // On timeout every output is zeroed and E_ABORT is returned, so the caller never reads stale
    // values.
    if (!m_events.Get(event, timeoutMs)) {
        *code = 0;
        *param1 = 0;
        *param2 = 0;
        return E_ABORT;
    }
    *code = event.code;
    *param1 = event.param1;
    *param2 = event.param2;
    return S_OK;
}

HRESULT FilterGraph::WaitForCompletion(long timeoutMs, long* code)
{
    if (!code) {
        return E_POINTER;
    }
    *code = 0;
    {
        std::lock_guard lock(m_mutex);
        // A stopped graph has no run in progress, so there is no completion to wait for.
        if (m_runState.State() == State_Stopped) {
            return VFW_E_WRONG_STATE;
        }
    }
    // Returns the latched code, even if Get already took that event; on timeout *code stays 0.
    return m_events.WaitForCompletion(timeoutMs, *code) ? S_OK : E_ABORT;
}

HRESULT FilterGraph::FreeEventParams(long, LONG_PTR, LONG_PTR)
{
    // Every event this graph sends carries plain numbers.
    return S_OK;
}

HRESULT FilterGraph::SetNotifyWindow(OAHWND window, long message, LONG_PTR instanceData)
{
    RETURN_ON_FAULT("IMediaEventEx::SetNotifyWindow");
    m_events.SetNotifyWindow(reinterpret_cast<HWND>(window), static_cast<UINT>(message), instanceData);
    return S_OK;
}

HRESULT FilterGraph::GetDuration(LONGLONG* duration)
{
    if (!duration) {
        return E_POINTER;
    }
    std::lock_guard lock(m_mutex);
    return GraphPosition::Duration(m_members.Filters(), duration);
}

HRESULT FilterGraph::GetStopPosition(LONGLONG* stop)
{
    if (!stop) {
        return E_POINTER;
    }
    std::lock_guard lock(m_mutex);
    // A stop position that was set takes precedence; otherwise the stop is the graph's duration.
    if (const auto set = m_position.StopSet()) {
        *stop = *set;
        return S_OK;
    }
    return GraphPosition::Duration(m_members.Filters(), stop);
}

HRESULT FilterGraph::GetCurrentPosition(LONGLONG* current)
{
    if (!current) {
        return E_POINTER;
    }
    std::lock_guard lock(m_mutex);
    *current = m_position.Current(m_runState.State(), m_members.Filters());
    return S_OK;
}

HRESULT FilterGraph::SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags)
{
    std::lock_guard lock(m_mutex);
    return m_position.Set(current, currentFlags, stop, stopFlags);
}

HRESULT FilterGraph::Notify(long code, LONG_PTR param1, LONG_PTR param2)
{
    // The parameters are copies, so Pass can set them to S_OK and 0 for the one completion that
    // passes before it is queued. No graph lock is taken on this streaming-thread path.
    if (m_completion.Pass(code, param1, param2)) {
        m_events.Push({code, param1, param2});
    }
    return S_OK;
}

HRESULT FilterGraph::QueryInterface(REFIID iid, void** object)
{
    // Only these six interfaces have fault names; every other request goes straight to ComObject.
    const char* faultName = iid == IMediaControl::Iid ? "IFilterGraph::QueryInterface(IMediaControl)"
        : iid == IMediaEventEx::Iid                   ? "IFilterGraph::QueryInterface(IMediaEventEx)"
        : iid == IMediaSeeking::Iid                   ? "IFilterGraph::QueryInterface(IMediaSeeking)"
        : iid == IVideoWindow::Iid                    ? "IFilterGraph::QueryInterface(IVideoWindow)"
        : iid == IBasicVideo::Iid                     ? "IFilterGraph::QueryInterface(IBasicVideo)"
        : iid == IBasicAudio::Iid                     ? "IFilterGraph::QueryInterface(IBasicAudio)"
                                                      : nullptr;
    if (faultName) {
        if (HRESULT fault = FaultPoints::Hit(faultName); FAILED(fault)) {
            // The out pointer is cleared on a fault, as a failed COM query requires.
            if (object) {
                *object = nullptr;
            }
            return fault;
        }
    }
    return ComObject::QueryInterface(iid, object);
}

bool FilterGraph::QueryExtraInterface(REFIID iid, void** object)
{
    // The video window part is asked first, and the volume part only when the video window part
    // does not answer.
    return m_videoWindow.FindInterface(iid, object) || m_volume.FindInterface(iid, object);
}
