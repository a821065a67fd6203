/*
 * Implements the state machine and graph membership shared by every filter. Pause and Run both go
 * through ChangeState, which on leaving Stopped activates the pins and calls OnStart, and rolls
 * back if OnStart fails. Stop deactivates the pins, calls OnStopRequested, waits on each pin's
 * streaming calls and then calls OnStop, all under the recursive filter lock. The graph pointer,
 * name and event sink sit behind a separate graph mutex, so streaming threads can report events
 * through NotifyEvent without touching the filter lock.
 */
#include "platform/media/base/BaseFilter.h"

#include "platform/media/GraphInterfaces.h"
#include "platform/media/base/BasePin.h"
#include "platform/media/base/PinEnumerator.h"

#include <cwchar>

BaseFilter::BaseFilter(const CLSID& clsid) : m_clsid(clsid) { }

BaseFilter::~BaseFilter() = default;

HRESULT BaseFilter::GetClassID(CLSID* clsid)
{
    if (!clsid) {
        return E_POINTER;
    }
    *clsid = m_clsid;
    return S_OK;
}

HRESULT BaseFilter::Stop()
{
    std::lock_guard lock(m_filterMutex);
    // Repeated Stop is a no-op, so a destructor calling Stop after the graph already stopped the
    // filter does not run OnStop twice.
    if (m_state.load() == State_Stopped) {
        return S_OK;
    }
    m_state = State_Stopped;
    for (auto& pin : m_pins) {
        pin->SetActive(false);
    }
    // The order matters: pins already refuse new data, OnStopRequested then wakes any OnReceive
    // blocked on a full queue, and only after that can WaitForStreamingCalls return; waiting first
    // could hang on that blocked call.
    OnStopRequested();
    for (auto& pin : m_pins) {
        pin->WaitForStreamingCalls();
    }
    OnStop();
    return S_OK;
}

HRESULT BaseFilter::Pause()
{
    return ChangeState(State_Paused);
}

HRESULT BaseFilter::Run(REFERENCE_TIME)
{
    return ChangeState(State_Running);
}

HRESULT BaseFilter::ChangeState(FILTER_STATE target)
{
    std::lock_guard lock(m_filterMutex);
    // Asking for the current state again returns S_OK without any callback.
    if (m_state.load() == target) {
        return S_OK;
    }
    // Only Stopped to Paused or Running runs OnStart; Paused to Running and back only updates the
    // state and calls OnRunStateChanged.
    if (m_state.load() == State_Stopped) {
        for (auto& pin : m_pins) {
            pin->SetActive(true);
        }
        // Set before OnStart, so threads started there see the filter running.
        m_state = target;
        const HRESULT hr = OnStart();
        if (FAILED(hr)) {
            // Undo in reverse so a failed start leaves state and pins exactly as a stopped filter.
            m_state = State_Stopped;
            for (auto& pin : m_pins) {
                pin->SetActive(false);
            }
            return hr;
        }
    }
    m_state = target;
    OnRunStateChanged(target);
    return S_OK;
}

HRESULT BaseFilter::GetState(DWORD, FILTER_STATE* state)
{
    if (!state) {
        return E_POINTER;
    }
    *state = m_state.load();
    return S_OK;
}

HRESULT BaseFilter::EnumPins(IEnumPins** pins)
{
    if (!pins) {
        return E_POINTER;
    }
    *pins = MakeComObject<PinEnumerator>(*this).Detach();
    return S_OK;
}

HRESULT BaseFilter::QueryFilterInfo(FILTER_INFO* info)
{
    if (!info) {
        return E_POINTER;
    }
    std::lock_guard lock(m_graphMutex);
    // Copies at most the array size minus one characters and terminates, so a long name is
    // truncated rather than overflowing.
    std::wcsncpy(info->achName, m_name.c_str(), std::size(info->achName) - 1);
    info->achName[std::size(info->achName) - 1] = L'\0';
    // The caller receives a counted reference and must release it, unlike the uncounted pointer
    // kept in m_graph.
    info->pGraph = m_graph;
    if (m_graph) {
        m_graph->AddRef();
    }
    return S_OK;
}

HRESULT BaseFilter::JoinFilterGraph(IFilterGraph* graph, LPCWSTR name)
{
    std::lock_guard lock(m_graphMutex);
    m_graph = graph;
    // A null name is stored as an empty string.
    m_name = name ? name : L"";
    // Cleared first so leaving the graph (graph null) makes NotifyEvent drop events.
    m_eventSink = nullptr;
    if (graph) {
        // The graph outlives its filters' membership; keep its sink without a reference so
        // the filter never keeps the graph that owns it alive.
        IMediaEventSink* sink = nullptr;
        if (SUCCEEDED(graph->QueryInterface(IidOf<IMediaEventSink>(), reinterpret_cast<void**>(&sink)))) {
            m_eventSink = sink;
            sink->Release();
        }
    }
    return S_OK;
}

IFilterGraph* BaseFilter::Graph() const
{
    std::lock_guard lock(m_graphMutex);
    return m_graph;
}

void BaseFilter::NotifyEvent(long code, LONG_PTR param1, LONG_PTR param2)
{
    // The lock is held across Notify so JoinFilterGraph cannot clear the sink in the middle of the
    // call.
    std::lock_guard lock(m_graphMutex);
    if (m_eventSink) {
        m_eventSink->Notify(code, param1, param2);
    }
}

void BaseFilter::NotifyComplete()
{
    NotifyEvent(EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this)));
}

void BaseFilter::NotifyError(HRESULT code)
{
    NotifyEvent(EC_ERRORABORT, code, 0);
}
