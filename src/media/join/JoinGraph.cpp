/*
 * Wraps the render engine's graph while a join runs. FailedSource asks the engine which input
 * failed, and Position reads the graph's write position through its seeking interface. TakeEnd
 * drains graph events until a run-ending one arrives, and Release stops and tears everything down
 * in a fixed order.
 */
#include "src/media/join/JoinGraph.h"

#include "platform/media/MediaErrors.h"
#include "platform/media/graph/RunEnd.h"

std::optional<FailedInput> JoinGraph::FailedSource() const
{
    return engine ? FailedInput::Of(*engine) : std::nullopt;
}

std::optional<REFERENCE_TIME> JoinGraph::Position() const
{
    // Seeking is asked of the control interface; when there is no control, or the call fails, no
    // position is reported.
    const ComPtr<IMediaSeeking> seeking = control ? control.As<IMediaSeeking>() : ComPtr<IMediaSeeking>();
    LONGLONG position = 0;
    if (!seeking || FAILED(seeking->GetCurrentPosition(&position))) {
        return std::nullopt;
    }
    return position;
}

std::optional<JoinGraph::End> JoinGraph::TakeEnd(std::chrono::milliseconds wait)
{
    // Only the first GetEvent waits the full time; once an event came, the timeout is 0, so the
    // waiting events are drained without waiting again.
    long timeout = static_cast<long>(wait.count());
    while (events) {
        long code = 0;
        LONG_PTR first = 0;
        LONG_PTR second = 0;
        if (FAILED(events->GetEvent(&code, &first, &second, timeout))) {
            return std::nullopt;
        }
        timeout = 0;
        events->FreeEventParams(code, first, second);
        // A join has no video window for the user to close, so a user abort is passed over.
        if (const auto end = RunEndOf(code, first); end && end->kind != RunEndKind::Stopped) {
            return End{code, end->result};
        }
    }
    return std::nullopt;
}

// The graph is stopped before its notifications are detached, and the interfaces are released
// before the engine scraps the graph; each step is skipped when its member is empty.
void JoinGraph::Release()
{
    if (control) {
        control->Stop();
    }
    if (events) {
        events->SetNotifyWindow(0, 0, 0);
    }
    events.Reset();
    control.Reset();
    if (engine) {
        engine->ScrapIt();
    }
    engine.Reset();
}
