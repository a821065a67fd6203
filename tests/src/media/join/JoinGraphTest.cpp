// How the join's graph gives up its news: every event before the end is taken and freed in one
// go, the end (complete or failed) is the last one taken, and other news leaves it running.
#include "src/media/join/JoinGraph.h"

#include "platform/com/ComObject.h"
#include "platform/media/GraphInterfaces.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace {

// Events waiting in a graph, taken one at a time as they are asked for.
class ScriptedGraphEvents final : public ComObject<IMediaEventEx, IMediaControl> {
public:
    // `first` is the event's first parameter. For EC_ERRORABORT it carries the failure's HRESULT.
    struct Event {
        long code;
        LONG_PTR first;
    };
    // `waiting` holds events in the order GetEvent hands them out. `freed` records each code
    // passed to FreeEventParams, and `stops` counts calls to Stop.
    std::deque<Event> waiting;
    std::vector<long> freed;
    int stops = 0;

    // An empty queue answers E_ABORT, as a graph does when its wait times out. That is how TakeEnd
    // learns that no more news is waiting.
    HRESULT GetEvent(long* code, LONG_PTR* first, LONG_PTR* second, long) override
    {
        if (waiting.empty()) {
            return E_ABORT;
        }
        *code = waiting.front().code;
        *first = waiting.front().first;
        *second = 0;
        waiting.pop_front();
        return S_OK;
    }
    HRESULT WaitForCompletion(long, long*) override { return E_NOTIMPL; }
    HRESULT FreeEventParams(long code, LONG_PTR, LONG_PTR) override
    {
        freed.push_back(code);
        return S_OK;
    }
    HRESULT SetNotifyWindow(OAHWND, long, LONG_PTR) override { return S_OK; }
    HRESULT Run() override { return S_OK; }
    HRESULT Pause() override { return S_OK; }
    HRESULT Stop() override
    {
        ++stops;
        return S_OK;
    }
    HRESULT GetState(long, OAFilterState*) override { return S_OK; }
};

TEST(JoinGraphTest, NewsIsTakenUpToTheEndOfTheRun)
{
    // An arbitrary failure code, only carried through as the end's result.
    constexpr HRESULT kFailure = static_cast<HRESULT>(0x80070070);
    struct Case {
        const char* name;
        std::vector<ScriptedGraphEvents::Event> waiting;
        std::optional<long> end;
        HRESULT result;
        std::vector<long> freed;
        std::size_t left;
    };
    // The first case must take and free everything up to EC_COMPLETE and leave 0x51 waiting. The
    // second must stop at EC_ERRORABORT, returning the HRESULT from its first parameter as the
    // result and leaving EC_COMPLETE waiting. In the third, no end arrives, so TakeEnd empties the
    // queue and returns nothing.
    const Case cases[] = {
        {"complete after other news",
         {{0x50, 0}, {EC_USERABORT, 0}, {EC_COMPLETE, 0}, {0x51, 0}},
         EC_COMPLETE,
         S_OK,
         {0x50, EC_USERABORT, EC_COMPLETE},
         1},
        {"failure with its code",
         {{EC_ERRORABORT, kFailure}, {EC_COMPLETE, 0}},
         EC_ERRORABORT,
         kFailure,
         {EC_ERRORABORT},
         1},
        {"a user abort and other news leave it running",
         {{EC_USERABORT, 0}, {0x50, 0}},
         std::nullopt,
         S_OK,
         {EC_USERABORT, 0x50},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto events = MakeComObject<ScriptedGraphEvents>();
        events->waiting.assign(c.waiting.begin(), c.waiting.end());
        JoinGraph graph;
        // One object serves both interfaces, so its counters see events and control alike.
        graph.events = ComPtr<IMediaEventEx>(events.Get());
        graph.control = ComPtr<IMediaControl>(events.Get());
        // A zero wait makes TakeEnd return as soon as the queue is empty.
        const auto end = graph.TakeEnd(std::chrono::milliseconds(0));
        EXPECT_EQ(end.has_value(), c.end.has_value());
        if (end && c.end) {
            EXPECT_EQ(end->code, *c.end);
            EXPECT_EQ(end->result, c.result);
        }
        EXPECT_EQ(events->freed, c.freed);
        EXPECT_EQ(events->waiting.size(), c.left);
        // Release must stop the graph exactly once and then clear all three pointers, including
        // the engine, which this test never set.
        graph.Release();
        EXPECT_EQ(events->stops, 1);
        EXPECT_FALSE(graph.events || graph.control || graph.engine);
    }
}

} // namespace
