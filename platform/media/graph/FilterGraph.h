// FilterGraph: the filter graph manager, one COM object whose ideas live in parts of their
// own: membership and connection (FilterSet), state order (GraphRunState), completion
// counting (CompletionCounter), events for the application (EventQueue), position and
// duration (GraphPosition), and the window and volume a player asks for (GraphVideoWindow,
// GraphVolume). What RenderFile builds is the recipe the graph is made with.
//
// Threads: building (AddFilter, Connect, RenderFile), control (Run, Pause, Stop) and the
// application's side of events are called from one thread at a time, normally the user
// interface's. Filters' streaming threads call only IMediaEventSink::Notify. One lock guards
// the members, the state and the position; no call takes it twice.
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
#include "platform/media/GraphInterfaces.h"
#include "platform/media/graph/CompletionCounter.h"
#include "platform/media/graph/EventQueue.h"
#include "platform/media/graph/FilterSet.h"
#include "platform/media/graph/GraphPosition.h"
#include "platform/media/graph/GraphRunState.h"
#include "platform/media/graph/GraphVideoWindow.h"
#include "platform/media/graph/GraphVolume.h"
#include "platform/media/graph/MemberFilters.h"

#include <mutex>
#include <string>

class FilterGraph final : public ComObject<IGraphBuilder, IMediaControl, IMediaEventEx, IMediaSeeking, IMediaEventSink>,
                          private MemberFilters {
public:
    // What RenderFile builds for the file at `path`, through the graph's building calls.
    using FileRecipe = HRESULT (*)(IFilterGraph& graph, const std::string& path);

    explicit FilterGraph(FileRecipe renderFile);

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

private:
    ~FilterGraph() override;

    // IVideoWindow, IBasicVideo and IBasicAudio are answered by the parts.
    bool QueryExtraInterface(REFIID iid, void** object) override;
    std::vector<ComPtr<IBaseFilter>> MemberSnapshot() override;
    HRESULT ChangeState(FILTER_STATE target);

    const FileRecipe m_renderFile;

    std::mutex m_mutex;
    FilterSet m_members;
    GraphRunState m_runState;
    GraphPosition m_position;

    CompletionCounter m_completion;
    EventQueue m_events;

    GraphVideoWindow m_videoWindow;
    GraphVolume m_volume;
};
