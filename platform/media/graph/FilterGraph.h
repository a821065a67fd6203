// FilterGraph: the filter graph manager. It holds a reference to every filter added, connects
// pins, runs and stops the filters together, gathers their events for the application and
// answers the graph's duration.
//
// Threads: building (AddFilter, Connect, RenderFile), control (Run, Pause, Stop) and the
// application's side of events are called from one thread at a time, normally the user
// interface's. Filters' streaming threads call only IMediaEventSink::Notify.
// Data-flow contract kept here:
// - Run and Stop go from the renderers upstream, so every filter is ready before the data
//   reaches it, sources start last, and a filter blocked in a downstream Receive is released
//   by the downstream filter's Stop before its own Stop joins its threads.
// - EC_COMPLETE reaches the application once, after every renderer (a filter with a
//   connected input and no connected output at Run) has reported it. The first
//   EC_ERRORABORT of a run passes at once; later ones and any EC_COMPLETE after it are
//   dropped, since the output is not complete.
// - Stop returns when every filter has stopped and joined its threads, and drops the events
//   not yet taken: what a stopped run reported is stale.
// - While running, the current position is the one set plus how far the slowest source has
//   handed its samples downstream, read without stopping the streams; paused or stopped, it
//   is the position set.
#pragma once

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/media/GraphInterfaces.h"
#include "platform/media/graph/EventQueue.h"

#include <mutex>
#include <set>
#include <string>
#include <vector>

class FilterGraph final
    : public ComObject<IGraphBuilder, IMediaControl, IMediaEventEx, IMediaSeeking, IMediaEventSink, IVideoWindow,
                       IBasicVideo, IBasicAudio> {
public:
    FilterGraph() = default;

    // IUnknown: tests may refuse the control and event interfaces the program asks for.
    HRESULT QueryInterface(REFIID iid, void** object) override;

    // IFilterGraph
    HRESULT AddFilter(IBaseFilter* filter, LPCWSTR name) override;
    HRESULT RemoveFilter(IBaseFilter* filter) override;
    HRESULT FindFilterByName(LPCWSTR name, IBaseFilter** filter) override;
    HRESULT ConnectDirect(IPin* output, IPin* input, const AM_MEDIA_TYPE* type) override;
    HRESULT Disconnect(IPin* pin) override;
    // IGraphBuilder
    HRESULT Connect(IPin* output, IPin* input) override;
    HRESULT RenderFile(LPCWSTR file, LPCWSTR playList) override;
    // IMediaControl
    HRESULT Run() override;
    HRESULT Pause() override;
    HRESULT Stop() override;
    HRESULT GetState(long timeoutMs, OAFilterState* state) override;
    // IMediaEvent, IMediaEventEx
    HRESULT GetEvent(long* code, LONG_PTR* param1, LONG_PTR* param2, long timeoutMs) override;
    HRESULT WaitForCompletion(long timeoutMs, long* code) override;
    HRESULT FreeEventParams(long code, LONG_PTR param1, LONG_PTR param2) override;
    HRESULT SetNotifyWindow(OAHWND window, long message, LONG_PTR instanceData) override;
    // IMediaSeeking
    HRESULT GetDuration(LONGLONG* duration) override;
    HRESULT GetStopPosition(LONGLONG* stop) override;
    HRESULT GetCurrentPosition(LONGLONG* current) override;
    HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) override;
    // IMediaEventSink
    HRESULT Notify(long code, LONG_PTR param1, LONG_PTR param2) override;
    // IVideoWindow: the program shows no pictures, so the window settings are only kept.
    HRESULT get_Visible(long* visible) override;
    HRESULT put_Visible(long visible) override;
    HRESULT put_Owner(OAHWND owner) override;
    HRESULT get_Owner(OAHWND* owner) override;
    HRESULT NotifyOwnerMessage(OAHWND window, long message, LONG_PTR wParam, LONG_PTR lParam) override;
    // IBasicVideo
    HRESULT GetVideoSize(long* width, long* height) override;
    // IBasicAudio: the graph's level, passed on to each audio renderer in it.
    HRESULT put_Volume(long volume) override;
    HRESULT get_Volume(long* volume) override;

private:
    struct Member {
        ComPtr<IBaseFilter> filter;
        std::wstring name;
    };

    ~FilterGraph() override;

    HRESULT ChangeState(FILTER_STATE target);
    void StopFilters();
    // Members ordered so that each filter comes before every filter upstream of it.
    std::vector<IBaseFilter*> DownstreamFirst() const;
    std::vector<Member>::iterator Find(IBaseFilter* filter);
    std::wstring UniqueName(LPCWSTR wanted) const;
    static void DisconnectPins(IBaseFilter* filter);
    bool HasVideoRenderer();
    HRESULT RenderFileUnlocked(const std::string& path);

    std::recursive_mutex m_buildMutex;
    std::vector<Member> m_filters;
    FILTER_STATE m_state = State_Stopped;
    LONGLONG m_currentPosition = 0;
    bool m_hasStopPosition = false;
    LONGLONG m_stopPosition = 0;

    EventQueue m_events;
    std::mutex m_notifyMutex;
    std::size_t m_renderers = 0;
    std::size_t m_completions = 0;
    std::set<LONG_PTR> m_completedSenders;
    bool m_completeSent = false;
    bool m_aborted = false;

    long m_videoVisible = OAFALSE;
    OAHWND m_videoOwner = 0;
    long m_volume = 0;
};
