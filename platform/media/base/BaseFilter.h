// BaseFilter: the common part of every filter: class id, state, the list of pins it owns,
// the graph it has joined (not owned) and a way to report events to that graph.
//
// Deriving a filter:
//   class ToneSource final : public BaseFilter {
//   public:
//       ToneSource() : BaseFilter(kClassId) { m_output = AddPin<ToneOutputPin>(L"Out"); }
//       ~ToneSource() override { Stop(); }   // a filter that owns threads stops in its destructor
//   protected:
//       HRESULT OnStart() override;          // leaving Stopped: open files, start threads
//       void OnStopRequested() override;     // abort what a Receive or thread may block on
//       void OnStop() override;              // join threads, finalize files
//   };
// Pins are created in the constructor with AddPin and live as long as the filter; a pin's
// reference counts are the filter's. Extra interfaces of the filter (IFileSinkFilter2,
// IMediaSeeking, ...) are inherited next to BaseFilter; the derived class then forwards the
// three IUnknown methods to BaseFilter's and answers them in QueryExtraInterface.
//
// Threads: state changes, connections and EnumPins come from the thread building or
// controlling the graph (under FilterLock). Streaming threads may call State(), IsStopped()
// and NotifyEvent/NotifyComplete/NotifyError, never anything that takes FilterLock.
// Stop sequence: input pins refuse data (VFW_E_WRONG_STATE), OnStopRequested, then the
// filter waits for every Receive and EndOfStream in progress to return, then OnStop.
// The graph stops and starts filters from the renderers upstream, so when a filter stops,
// everything downstream of it has already stopped and Deliver returns at once.
#pragma once

#include "platform/media/FilterInterfaces.h"

#include "platform/com/ComObject.h"
#include "platform/media/base/FlowResult.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class BasePin;

class BaseFilter : public ComObject<IBaseFilter> {
public:
    // IPersist, IMediaFilter
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT Stop() override;
    HRESULT Pause() override;
    HRESULT Run(REFERENCE_TIME start) override;
    HRESULT GetState(DWORD timeoutMs, FILTER_STATE* state) override;
    // IBaseFilter
    HRESULT EnumPins(IEnumPins** pins) override;
    HRESULT QueryFilterInfo(FILTER_INFO* info) override;
    HRESULT JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) override;

    FILTER_STATE State() const { return m_state.load(); }
    bool IsStopped() const { return State() == State_Stopped; }
    std::size_t PinCount() const { return m_pins.size(); }
    BasePin* PinAt(std::size_t index) const { return index < m_pins.size() ? m_pins[index].get() : nullptr; }
    // The graph this filter has joined, or nullptr. Not counted.
    IFilterGraph* Graph() const;

    // Reports to the graph's IMediaEventSink; dropped when the filter is in no graph.
    void NotifyEvent(long code, LONG_PTR param1, LONG_PTR param2);
    // EC_COMPLETE naming this filter, so the graph counts each renderer once.
    void NotifyComplete();
    // EC_ERRORABORT with the failure's code.
    void NotifyError(HRESULT code);

    // Serialises state changes and connections of this filter and its pins. Recursive, so a
    // pin may reconnect itself from inside a call that holds it.
    std::recursive_mutex& FilterLock() { return m_filterMutex; }

protected:
    explicit BaseFilter(const CLSID& clsid);
    ~BaseFilter() override;

    template <typename Pin, typename... Args>
    Pin* AddPin(Args&&... args)
    {
        auto pin = std::make_unique<Pin>(*this, std::forward<Args>(args)...);
        Pin* raw = pin.get();
        m_pins.push_back(std::move(pin));
        return raw;
    }

    // Called when leaving Stopped (to Paused or Running); a failure keeps the filter stopped.
    virtual HRESULT OnStart() { return S_OK; }
    // Called after entering Paused or Running.
    virtual void OnRunStateChanged(FILTER_STATE) { }
    // Called first on Stop, before waiting for Receive calls in progress: abort queues.
    virtual void OnStopRequested() { }
    // Called last on Stop: join threads, close files. No Receive is in progress any more.
    virtual void OnStop() { }

private:
    HRESULT ChangeState(FILTER_STATE target);

    const CLSID m_clsid;
    std::recursive_mutex m_filterMutex;
    std::atomic<FILTER_STATE> m_state{State_Stopped};
    std::vector<std::unique_ptr<BasePin>> m_pins;

    mutable std::mutex m_graphMutex;
    IFilterGraph* m_graph = nullptr;
    IMediaEventSink* m_eventSink = nullptr; // the graph's; valid while the filter is in it
    std::wstring m_name;
};
