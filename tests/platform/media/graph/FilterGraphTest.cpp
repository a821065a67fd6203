// The filter graph manager: membership, connection, run and stop order, events and seeking.
#include "tests/platform/media/graph/TestFilters.h"

#include "platform/com/ComRuntime.h"
#include "platform/media/MediaClasses.h"
#include "platform/media/MediaErrors.h"
#include "platform/media/base/BaseSourceFilter.h"
#include "platform/system/FaultPoints.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>

namespace {

using namespace std::chrono_literals;

// NewGraph creates a fresh graph manager per test. A creation failure is recorded and the test
// continues.
ComPtr<IGraphBuilder> NewGraph()
{
    ComPtr<IGraphBuilder> graph;
    EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&graph)), S_OK);
    return graph;
}

// As queries for Interface and records a failure without stopping. A failed query leaves the
// result empty.
template <typename Interface>
ComPtr<Interface> As(IUnknown* object)
{
    ComPtr<Interface> result;
    EXPECT_EQ(object->QueryInterface(IID_PPV_ARGS(&result)), S_OK);
    return result;
}

// A filter that only reports a duration, as a source would.
class DurationFilter final : public BaseFilter, public IMediaSeeking {
public:
    explicit DurationFilter(LONGLONG duration) : BaseFilter(PlatformGuid(0x7F2)), m_duration(duration) { }
    // QueryInterface goes through BaseFilter, which asks QueryExtraInterface for any interface it
    // does not handle itself.
    HRESULT QueryInterface(REFIID iid, void** object) override { return BaseFilter::QueryInterface(iid, object); }
    ULONG AddRef() override { return BaseFilter::AddRef(); }
    ULONG Release() override { return BaseFilter::Release(); }
    // GetDuration returns the fixed length. GetStopPosition gives that same value, the current
    // position is always 0, and SetPositions accepts any values and keeps none, so any stop
    // position the graph reports after a seek is its own.
    HRESULT GetDuration(LONGLONG* duration) override
    {
        *duration = m_duration;
        return S_OK;
    }
    HRESULT GetStopPosition(LONGLONG* stop) override { return GetDuration(stop); }
    HRESULT GetCurrentPosition(LONGLONG* current) override
    {
        *current = 0;
        return S_OK;
    }
    HRESULT SetPositions(LONGLONG*, DWORD, LONGLONG*, DWORD) override { return S_OK; }

protected:
    // Only IMediaSeeking is added here, and `object` is left untouched for any other iid.
    bool QueryExtraInterface(REFIID iid, void** object) override
    {
        if (iid == IMediaSeeking::Iid) {
            *object = static_cast<IMediaSeeking*>(this);
            return true;
        }
        return false;
    }

private:
    LONGLONG m_duration;
};

// A source of a known length of silence in 100 ms samples that can hold its stream after a
// given number of samples, so the graph's position can be read in the middle of a run.
class HeldSilenceSource final : public BaseSourceFilter {
public:
    // `frames` is the total length of the stream, and `holdAfterFrames` is the frame count at
    // which the stream thread blocks until Resume or Stop.
    HeldSilenceSource(PcmFormat format, std::int64_t frames, std::int64_t holdAfterFrames)
        : BaseSourceFilter(PlatformGuid(0x7F3)), m_format(format), m_frames(frames), m_holdAfter(holdAfterFrames)
    {
        m_output = AddPin<SilencePin>(L"Out", format);
    }
    // Stopping in the destructor keeps the stream thread from running on members that are being
    // destroyed.
    ~HeldSilenceSource() override { Stop(); }

    BaseOutputPin* Output() const { return m_output; }
    // Waits (at most `cap`) until the stream is held.
    bool WaitUntilHeld(std::chrono::milliseconds cap)
    {
        // The predicate makes a hold that happened before the wait count at once, and a spurious
        // wake-up does not end the wait.
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, cap, [this] { return m_held; });
    }
    void Resume()
    {
        const std::lock_guard lock(m_mutex);
        // Resume sets the release flag under the mutex so a held stream thread sees it when woken.
        m_released = true;
        m_changed.notify_all();
    }

protected:
    HRESULT OnStart() override
    {
        // m_given is reset on each start, so a second run begins at frame 0 again.
        m_given = 0;
        // Each buffer holds at most sampleRate / 10 frames (100 ms). At 44100 Hz that is 4410
        // frames.
        StartStream(m_output, m_format, m_format.sampleRate / 10,
                    [this](BYTE* buffer, std::int64_t maxFrames, std::int64_t* written) {
                        // The hold triggers only when exactly m_holdAfter frames have been given.
                        // It waits for either Resume or a stop request, so Stop cannot be blocked
                        // by a held source.
                        if (m_given == m_holdAfter) {
                            std::unique_lock lock(m_mutex);
                            m_held = true;
                            m_changed.notify_all();
                            m_changed.wait(lock, [this] { return m_released || m_stopping; });
                        }
                        *written = std::min(
                            {maxFrames, m_frames - m_given, m_given < m_holdAfter ? m_holdAfter - m_given : maxFrames});
                        // Silence is zero bytes, so the buffer is filled for written frames times
                        // the bytes per frame.
                        std::fill_n(buffer, *written * m_format.BytesPerFrame(), BYTE{0});
                        m_given += *written;
                        return S_OK;
                    });
        return S_OK;
    }
    void OnStopRequested() override
    {
        // The base class's stop handling runs first. The flag is then set under the mutex and
        // waiters are woken, which releases a stream thread blocked in the hold.
        BaseSourceFilter::OnStopRequested();
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_changed.notify_all();
    }

private:
    class SilencePin final : public BaseOutputPin {
    public:
        SilencePin(BaseFilter& filter, std::wstring name, const PcmFormat& format)
            : BaseOutputPin(filter, std::move(name)),
              m_type(PcmType({static_cast<DWORD>(format.sampleRate), static_cast<WORD>(format.channels),
                              static_cast<WORD>(format.bitsPerSample)}))
        {
        }
        // The pin offers a single type: PCM built from the source's rate, channels and sample
        // size.
        HRESULT GetMediaType(int position, AM_MEDIA_TYPE* type) override
        {
            return m_type.CopyAsOnlyType(position, type);
        }

    protected:
        HRESULT CheckMediaType(const AM_MEDIA_TYPE& type) override
        {
            // Any PCM audio type is accepted, whatever its rate or layout.
            return type.majortype == MEDIATYPE_Audio && type.subtype == MEDIASUBTYPE_PCM ? S_OK
                                                                                         : VFW_E_TYPE_NOT_ACCEPTED;
        }

    private:
        const MediaType m_type;
    };

    const PcmFormat m_format;
    const std::int64_t m_frames;
    const std::int64_t m_holdAfter;
    std::int64_t m_given = 0; // the stream thread's own
    BaseOutputPin* m_output = nullptr;
    // m_mutex guards m_held, m_released and m_stopping. m_changed is notified on each change to
    // them.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_released = false;
    bool m_stopping = false;
};

TEST(FilterGraph, HoldsFiltersByNameAndGivesThemUniqueNames)
{
    auto graph = NewGraph();
    auto first = MakeComObject<TestSink>();
    auto second = MakeComObject<TestSink>();
    // Two filters can share a requested name. The second is renamed, while the same filter cannot
    // be added twice.
    ASSERT_EQ(graph->AddFilter(first.Get(), L"Writer"), S_OK);
    ASSERT_EQ(graph->AddFilter(second.Get(), L"Writer"), S_OK);
    EXPECT_EQ(graph->AddFilter(first.Get(), L"Again"), E_INVALIDARG);

    FILTER_INFO info{};
    ASSERT_EQ(second->QueryFilterInfo(&info), S_OK);
    EXPECT_STRNE(info.achName, L"Writer");
    // The filter's graph pointer must be the graph itself, compared as IUnknown.
    EXPECT_EQ(static_cast<IUnknown*>(info.pGraph), static_cast<IUnknown*>(static_cast<IFilterGraph*>(graph.Get())));
    // QueryFilterInfo returns pGraph with a reference that the caller releases.
    info.pGraph->Release();

    ComPtr<IBaseFilter> found;
    ASSERT_EQ(graph->FindFilterByName(L"Writer", &found), S_OK);
    EXPECT_EQ(found.Get(), static_cast<IBaseFilter*>(first.Get()));
    // Removing a filter frees its name for lookup and clears its graph back pointer. A second
    // removal is refused.
    ASSERT_EQ(graph->RemoveFilter(first.Get()), S_OK);
    EXPECT_EQ(graph->FindFilterByName(L"Writer", &found), VFW_E_NOT_FOUND);
    EXPECT_EQ(graph->RemoveFilter(first.Get()), VFW_E_NOT_FOUND);
    EXPECT_EQ(first->Graph(), nullptr);
}

TEST(FilterGraph, ConnectTriesTheOutputsTypesInOrder)
{
    // The refused 8-bit type is offered first and the accepted 16-bit type second. Connect must go
    // past the first and settle on the second, so the connection rate is 44100.
    const MediaType refused = PcmType({8000, 1, 8});
    const MediaType accepted = PcmType({44100, 2, 16});
    const auto acceptSixteenBits = [](const AM_MEDIA_TYPE& type) {
        const WAVEFORMATEX* wave = WaveFormatOf(type);
        return wave && wave->wBitsPerSample == 16;
    };
    auto graph = NewGraph();
    auto source = MakeComObject<TestSource>(std::vector<MediaType>{refused, accepted});
    auto sink = MakeComObject<TestSink>(acceptSixteenBits);
    auto picky = MakeComObject<TestSink>([](const AM_MEDIA_TYPE&) { return false; });
    graph->AddFilter(source.Get(), L"Source");
    graph->AddFilter(sink.Get(), L"Sink");
    graph->AddFilter(picky.Get(), L"Picky");

    // A sink that refuses every type gives VFW_E_CANNOT_CONNECT and leaves the output unconnected.
    EXPECT_EQ(graph->Connect(source->Output(), picky->Input()), VFW_E_CANNOT_CONNECT);
    EXPECT_FALSE(source->Output()->IsConnected());
    // Passing the input pin as the first argument is a direction error, not a type failure.
    EXPECT_EQ(graph->Connect(sink->Input(), source->Output()), VFW_E_INVALID_DIRECTION);
    ASSERT_EQ(graph->Connect(source->Output(), sink->Input()), S_OK);
    AM_MEDIA_TYPE type{};
    ASSERT_EQ(sink->Input()->ConnectionMediaType(&type), S_OK);
    EXPECT_EQ(WaveFormatOf(type)->nSamplesPerSec, 44100u);
    FreeMediaType(type);
    EXPECT_EQ(graph->Connect(source->Output(), picky->Input()), VFW_E_ALREADY_CONNECTED);

    auto control = As<IMediaControl>(graph.Get());
    // While the graph is paused, disconnecting or removing a filter is refused with
    // VFW_E_NOT_STOPPED.
    ASSERT_EQ(control->Pause(), S_OK);
    EXPECT_EQ(graph->Disconnect(sink->Input()), VFW_E_NOT_STOPPED);
    EXPECT_EQ(graph->RemoveFilter(sink.Get()), VFW_E_NOT_STOPPED);
    RunCapped([&] { control->Stop(); }, 10s, "IMediaControl::Stop");
    // Once stopped, removing the sink also breaks its connection to the source.
    EXPECT_EQ(graph->RemoveFilter(sink.Get()), S_OK);
    EXPECT_FALSE(source->Output()->IsConnected());
}

TEST(FilterGraph, FaultPointsMakeTheNamedCallsFail)
{
    auto graph = NewGraph();
    auto control = As<IMediaControl>(graph.Get());
    auto events = As<IMediaEventEx>(graph.Get());
    auto sink = MakeComObject<TestSink>();
    // Each ScopedFault lives only inside its braces. After the failed Run, the graph must still
    // report State_Stopped.
    const HRESULT code = E_OUTOFMEMORY;
    {
        ScopedFault fault("IFilterGraph::AddFilter", code);
        EXPECT_EQ(graph->AddFilter(sink.Get(), L"Sink"), code);
    }
    {
        ScopedFault fault("IMediaControl::Run", code);
        EXPECT_EQ(control->Run(), code);
    }
    {
        ScopedFault fault("IMediaEventEx::SetNotifyWindow", code);
        EXPECT_EQ(events->SetNotifyWindow(0, 0, 0), code);
    }
    OAFilterState state = -1;
    ASSERT_EQ(control->GetState(0, &state), S_OK);
    EXPECT_EQ(state, State_Stopped);
}

TEST(FilterGraph, RunsAToneIntoASinkUntilComplete)
{
    // 22050 frames of mono 16-bit at 22050 Hz is one second, which is 22050 * 2 = 44100 bytes.
    const PcmLayout layout{22050, 1, 16};
    auto graph = NewGraph();
    auto source = MakeComObject<TestSource>(std::vector<MediaType>{PcmType(layout)}, ToneChunks(layout, 22050));
    auto sink = MakeComObject<TestSink>();
    graph->AddFilter(source.Get(), L"Source");
    graph->AddFilter(sink.Get(), L"Sink");
    ASSERT_EQ(graph->Connect(source->Output(), sink->Input()), S_OK);

    auto control = As<IMediaControl>(graph.Get());
    auto events = As<IMediaEventEx>(graph.Get());
    ASSERT_EQ(control->Run(), S_OK);
    const auto end = WaitForEnd(events.Get());
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->code, EC_COMPLETE);
    EXPECT_EQ(sink->Data().size(), 22050u * 2);
    EXPECT_EQ(sink->EndOfStreams(), 1);
    long code = 0;
    // The completion is still reported with a zero timeout after WaitForEnd has returned.
    EXPECT_EQ(events->WaitForCompletion(0, &code), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    RunCapped([&] { control->Stop(); }, 10s, "IMediaControl::Stop");

    // Runs again from the start.
    ASSERT_EQ(control->Run(), S_OK);
    ASSERT_TRUE(WaitForEnd(events.Get()).has_value());
    EXPECT_EQ(sink->Data().size(), 2u * 22050 * 2);
    RunCapped([&] { control->Stop(); }, 10s, "IMediaControl::Stop");
}

TEST(FilterGraph, CompletesOnlyWhenEveryRendererHasFinished)
{
    const PcmLayout layout{8000, 1, 8};
    auto graph = NewGraph();
    // Each source plays 800 frames at 8000 Hz, which is 0.1 s.
    auto quick = MakeComObject<TestSource>(std::vector<MediaType>{PcmType(layout)}, ToneChunks(layout, 800));
    auto slow = MakeComObject<TestSource>(std::vector<MediaType>{PcmType(layout)}, ToneChunks(layout, 800));
    auto quickSink = MakeComObject<TestSink>();
    auto slowSink = MakeComObject<TestSink>();
    for (IBaseFilter* filter :
         {static_cast<IBaseFilter*>(quick.Get()), static_cast<IBaseFilter*>(slow.Get()),
          static_cast<IBaseFilter*>(quickSink.Get()), static_cast<IBaseFilter*>(slowSink.Get())}) {
        // A null name is allowed, and the graph picks one.
        ASSERT_EQ(graph->AddFilter(filter, nullptr), S_OK);
    }
    ASSERT_EQ(graph->Connect(quick->Output(), quickSink->Input()), S_OK);
    ASSERT_EQ(graph->Connect(slow->Output(), slowSink->Input()), S_OK);
    // The slow source's end of stream is held, so only the quick renderer can finish.
    slow->HoldEndOfStream();

    auto control = As<IMediaControl>(graph.Get());
    auto events = As<IMediaEventEx>(graph.Get());
    ASSERT_EQ(control->Run(), S_OK);
    // The quick renderer's report arrives; the application must not hear of it yet.
    for (int i = 0; i < 3000 && quickSink->EndOfStreams() == 0; ++i) {
        long code = 0;
        EXPECT_EQ(events->WaitForCompletion(1, &code), E_ABORT);
    }
    ASSERT_EQ(quickSink->EndOfStreams(), 1);
    long code = 0;
    LONG_PTR param1 = 0;
    LONG_PTR param2 = 0;
    // Nothing is queued at all. The quick renderer's EC_COMPLETE is absorbed rather than passed
    // on.
    EXPECT_EQ(events->GetEvent(&code, &param1, &param2, 0), E_ABORT);

    slow->ReleaseEndOfStream();
    const auto end = WaitForEnd(events.Get());
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->code, EC_COMPLETE);
    EXPECT_EQ(events->GetEvent(&code, &param1, &param2, 0), E_ABORT) << "EC_COMPLETE is sent once";
    RunCapped([&] { control->Stop(); }, 10s, "IMediaControl::Stop");
}

TEST(FilterGraph, PassesTheFirstErrorAbortOnlyAndNoCompletionAfterIt)
{
    auto graph = NewGraph();
    auto sink = As<IMediaEventSink>(graph.Get());
    auto events = As<IMediaEventEx>(graph.Get());
    const HRESULT diskFull = HRESULT_FROM_WIN32(ERROR_DISK_FULL);
    // Events are sent straight into the graph's sink. Only the first abort may pass; the second
    // abort and the completion after it must be dropped.
    sink->Notify(EC_ERRORABORT, diskFull, 0);
    sink->Notify(EC_ERRORABORT, E_FAIL, 0);
    sink->Notify(EC_COMPLETE, S_OK, 0);
    sink->Notify(0x50, 7, 8); // any other event passes as it is

    long code = 0;
    LONG_PTR param1 = 0;
    LONG_PTR param2 = 0;
    ASSERT_EQ(events->GetEvent(&code, &param1, &param2, 0), S_OK);
    EXPECT_EQ(code, EC_ERRORABORT);
    EXPECT_EQ(param1, diskFull);
    ASSERT_EQ(events->GetEvent(&code, &param1, &param2, 0), S_OK);
    EXPECT_EQ(code, 0x50);
    EXPECT_EQ(param1, 7);
    EXPECT_EQ(param2, 8);
    // The queue is empty now, and a zero timeout gives E_ABORT.
    EXPECT_EQ(events->GetEvent(&code, &param1, &param2, 0), E_ABORT);
}

TEST(FilterGraph, StopDropsTheEventsNotYetTaken)
{
    auto graph = NewGraph();
    auto sink = As<IMediaEventSink>(graph.Get());
    auto events = As<IMediaEventEx>(graph.Get());
    auto control = As<IMediaControl>(graph.Get());
    sink->Notify(EC_ERRORABORT, E_FAIL, 0);
    sink->Notify(0x50, 7, 8);
    // Stop clears the queued events even though the graph never ran.
    RunCapped([&] { EXPECT_EQ(control->Stop(), S_OK); }, 10s, "IMediaControl::Stop");

    long code = 0;
    LONG_PTR param1 = 0;
    LONG_PTR param2 = 0;
    EXPECT_EQ(events->GetEvent(&code, &param1, &param2, 0), E_ABORT);
}

TEST(FilterGraph, StopReturnsWhileTheSourceIsBlockedDownstream)
{
    const PcmLayout layout{44100, 2, 16};
    auto graph = NewGraph();
    auto source = MakeComObject<TestSource>(std::vector<MediaType>{PcmType(layout)}, ToneChunks(layout, 44100));
    // The sink blocks inside Receive, so the source's thread is stuck downstream when Stop
    // arrives.
    auto sink = MakeComObject<TestSink>(nullptr, TestSink::Mode::BlockInReceive);
    graph->AddFilter(source.Get(), L"Source");
    graph->AddFilter(sink.Get(), L"Sink");
    ASSERT_EQ(graph->Connect(source->Output(), sink->Input()), S_OK);
    auto control = As<IMediaControl>(graph.Get());
    ASSERT_EQ(control->Run(), S_OK);
    ASSERT_TRUE(sink->WaitUntilBlocked(10s));

    RunCapped([&] { EXPECT_EQ(control->Stop(), S_OK); }, 10s, "IMediaControl::Stop with a blocked source");
    // Stop must end the stream thread, and the source's last delivery must see the flushing
    // result.
    EXPECT_TRUE(source->StreamingFinished());
    EXPECT_EQ(source->LastFlow(), FlowResult::Kind::Flushing);
    OAFilterState state = -1;
    control->GetState(0, &state);
    EXPECT_EQ(state, State_Stopped);

    // A stopped pin refuses data.
    ComPtr<IMediaSample> sample = BaseOutputPin::NewSample(4);
    // A 4-byte sample is delivered to the stopped input, which refuses it with VFW_E_WRONG_STATE.
    EXPECT_EQ(static_cast<IMemInputPin*>(sink->Input())->Receive(sample.Get()), VFW_E_WRONG_STATE);
}

TEST(FilterGraph, ReleasingARunningGraphStopsItsFilters)
{
    const PcmLayout layout{44100, 2, 16};
    // The filters outlive the graph, so their state can be checked after the graph is released.
    auto source = MakeComObject<TestSource>(std::vector<MediaType>{PcmType(layout)}, ToneChunks(layout, 4410));
    auto sink = MakeComObject<TestSink>(nullptr, TestSink::Mode::BlockInReceive);
    {
        auto graph = NewGraph();
        graph->AddFilter(source.Get(), L"Source");
        graph->AddFilter(sink.Get(), L"Sink");
        ASSERT_EQ(graph->Connect(source->Output(), sink->Input()), S_OK);
        ASSERT_EQ(As<IMediaControl>(graph.Get())->Run(), S_OK);
        ASSERT_TRUE(sink->WaitUntilBlocked(10s));
        // Dropping the graph while it runs must stop both filters, disconnect them and clear their
        // graph pointer, even with the sink blocked in Receive.
        RunCapped([&] { graph.Reset(); }, 10s, "releasing a running graph");
    }
    EXPECT_TRUE(source->IsStopped());
    EXPECT_TRUE(sink->IsStopped());
    EXPECT_FALSE(source->Output()->IsConnected());
    EXPECT_EQ(source->Graph(), nullptr);
}

TEST(FilterGraph, StopPositionIsTheLongestDurationUnlessSet)
{
    auto graph = NewGraph();
    auto seeking = As<IMediaSeeking>(graph.Get());
    LONGLONG stop = 0;
    // With no filters, no duration is known, so the stop position fails.
    EXPECT_TRUE(FAILED(seeking->GetStopPosition(&stop))) << "no filter knows a duration";

    auto shorter = MakeComObject<DurationFilter>(2 * kUnitsPerSecond);
    auto longer = MakeComObject<DurationFilter>(5 * kUnitsPerSecond + 3);
    graph->AddFilter(shorter.Get(), L"Short");
    graph->AddFilter(longer.Get(), L"Long");
    ASSERT_EQ(seeking->GetStopPosition(&stop), S_OK);
    // The graph reports the longest filter duration, 5 s plus 3 units, for both its stop position
    // and its duration.
    EXPECT_EQ(stop, 5 * kUnitsPerSecond + 3);
    LONGLONG duration = 0;
    ASSERT_EQ(seeking->GetDuration(&duration), S_OK);
    EXPECT_EQ(duration, 5 * kUnitsPerSecond + 3);

    LONGLONG wanted = kUnitsPerSecond;
    LONGLONG current = 0;
    // An explicit stop of 1 s replaces the longest duration. The filters ignore SetPositions, so
    // the value comes from the graph.
    ASSERT_EQ(seeking->SetPositions(&current, AM_SEEKING_AbsolutePositioning, &wanted, AM_SEEKING_AbsolutePositioning),
              S_OK);
    ASSERT_EQ(seeking->GetStopPosition(&stop), S_OK);
    EXPECT_EQ(stop, kUnitsPerSecond);
}

TEST(FilterGraph, PositionFollowsWhatTheSourceHandedOnWhileRunning)
{
    // A 10 s timeline held after 4 s: the position reads 4 s mid-run and 10 s at completion.
    const PcmFormat format{44100, 2, 16};
    auto graph = NewGraph();
    // The stream is 10 s of frames and holds after 4 s of frames, which is exactly 40 full 100 ms
    // buffers.
    auto source = MakeComObject<HeldSilenceSource>(format, 10 * 44100, 4 * 44100);
    auto sink = MakeComObject<TestSink>();
    graph->AddFilter(source.Get(), L"Source");
    graph->AddFilter(sink.Get(), L"Sink");
    ASSERT_EQ(graph->Connect(source->Output(), sink->Input()), S_OK);
    auto control = As<IMediaControl>(graph.Get());
    auto seeking = As<IMediaSeeking>(graph.Get());
    auto events = As<IMediaEventEx>(graph.Get());
    LONGLONG position = -1;
    ASSERT_EQ(seeking->GetCurrentPosition(&position), S_OK);
    // Before any run, the position is 0.
    EXPECT_EQ(position, 0);

    ASSERT_EQ(control->Run(), S_OK);
    ASSERT_TRUE(source->WaitUntilHeld(10s));
    ASSERT_EQ(seeking->GetCurrentPosition(&position), S_OK);
    // The position is exactly 4 s, because it follows what the source has handed on and the hold
    // falls on a buffer boundary.
    EXPECT_EQ(position, 4 * kUnitsPerSecond);
    source->Resume();
    const auto end = WaitForEnd(events.Get());
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->code, EC_COMPLETE);
    ASSERT_EQ(seeking->GetCurrentPosition(&position), S_OK);
    EXPECT_EQ(position, 10 * kUnitsPerSecond);

    // Stopped, the graph is back at the position set, as a player put back to the start expects.
    RunCapped([&] { control->Stop(); }, 10s, "IMediaControl::Stop");
    ASSERT_EQ(seeking->GetCurrentPosition(&position), S_OK);
    // After Stop, the position returns to the position that was set, which here is the start.
    EXPECT_EQ(position, 0);
}

TEST(FilterGraph, EventQueueDeliversEveryEventOnceAcrossThreads)
{
    auto graph = NewGraph();
    auto sink = As<IMediaEventSink>(graph.Get());
    auto events = As<IMediaEventEx>(graph.Get());
    // Four threads each send 2000 events. The code is 0x100 plus the thread number, param1 counts
    // up from 0 and param2 is the thread.
    constexpr int kThreads = 4;
    constexpr int kEach = 2000;
    std::vector<std::thread> senders;
    for (int thread = 0; thread < kThreads; ++thread) {
        senders.emplace_back([&, thread] {
            for (int i = 0; i < kEach; ++i) {
                sink->Notify(0x100 + thread, i, thread);
            }
        });
    }
    std::map<long, int> next;
    int taken = 0;
    // A 30 s deadline ends the loop if events are lost, instead of hanging.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (taken < kThreads * kEach && std::chrono::steady_clock::now() < deadline) {
        long code = 0;
        LONG_PTR param1 = 0;
        LONG_PTR param2 = 0;
        // A 100 ms wait that gives anything other than S_OK just retries until the deadline.
        if (events->GetEvent(&code, &param1, &param2, 100) != S_OK) {
            continue;
        }
        // Each sender's events arrive complete and in its order.
        ASSERT_EQ(param1, next[code]++);
        ASSERT_EQ(code, 0x100 + param2);
        ++taken;
    }
    for (auto& sender : senders) {
        sender.join();
    }
    EXPECT_EQ(taken, kThreads * kEach);
    long code = 0;
    LONG_PTR param1 = 0;
    LONG_PTR param2 = 0;
    // Every sent event has been taken, so the queue is empty and a zero-timeout read gives
    // E_ABORT.
    EXPECT_EQ(events->GetEvent(&code, &param1, &param2, 0), E_ABORT);
}

} // namespace
