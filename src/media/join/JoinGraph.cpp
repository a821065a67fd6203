#include "src/media/join/JoinGraph.h"

#include "platform/com/ComRuntime.h"
#include "platform/system/TextConversion.h"

std::string JoinGraph::FailedSource() const
{
    if (!engine) {
        return "";
    }
    ComPtr<IGraphBuilder> graph;
    ComPtr<IBaseFilter> source;
    if (FAILED(engine->GetFilterGraph(&graph)) || !graph ||
        FAILED(graph->FindFilterByName(L"Timeline Source", &source)) || !source) {
        return "";
    }
    ComPtr<ISourceFailure> failure = source.As<ISourceFailure>();
    BSTR path = nullptr;
    if (!failure || failure->GetFailedSource(&path) != S_OK || !path) {
        return "";
    }
    std::string failed = NarrowText(path);
    SysFreeString(path);
    return failed;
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
