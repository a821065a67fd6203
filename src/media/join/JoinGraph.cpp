#include "src/media/join/JoinGraph.h"

#include "platform/media/MediaErrors.h"

std::optional<FailedInput> JoinGraph::FailedSource() const
{
    return engine ? FailedInput::Of(*engine) : std::nullopt;
}

std::optional<REFERENCE_TIME> JoinGraph::Position() const
{
    const ComPtr<IMediaSeeking> seeking = control ? control.As<IMediaSeeking>() : ComPtr<IMediaSeeking>();
    LONGLONG position = 0;
    if (!seeking || FAILED(seeking->GetCurrentPosition(&position))) {
        return std::nullopt;
    }
    return position;
}

std::optional<JoinGraph::End> JoinGraph::TakeEnd(std::chrono::milliseconds wait)
{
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
        if (code == EC_COMPLETE) {
            return End{code, S_OK};
        }
        if (code == EC_ERRORABORT) {
            const auto result = static_cast<HRESULT>(first);
            return End{code, FAILED(result) ? result : E_FAIL};
        }
    }
    return std::nullopt;
}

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
