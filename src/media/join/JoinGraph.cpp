#include "src/media/join/JoinGraph.h"

#include "platform/com/ComRuntime.h"
#include "platform/system/TextConversion.h"

namespace {

ComPtr<ISourceFailure> SourceFailureOf(const ComPtr<IRenderEngine>& engine)
{
    ComPtr<IGraphBuilder> graph;
    ComPtr<IBaseFilter> source;
    if (!engine || FAILED(engine->GetFilterGraph(&graph)) || !graph ||
        FAILED(graph->FindFilterByName(L"Timeline Source", &source)) || !source) {
        return {};
    }
    return source.As<ISourceFailure>();
}

// The text `ask` hands out, or "".
template <typename Ask>
std::string AskText(const ComPtr<ISourceFailure>& failure, Ask ask)
{
    BSTR text = nullptr;
    if (!failure || ((*failure).*ask)(&text) != S_OK || !text) {
        return "";
    }
    std::string narrow = NarrowText(text);
    SysFreeString(text);
    return narrow;
}

} // namespace

std::string JoinGraph::FailedSource() const
{
    return AskText(SourceFailureOf(engine), &ISourceFailure::GetFailedSource);
}

std::string JoinGraph::FailureText() const
{
    return AskText(SourceFailureOf(engine), &ISourceFailure::GetFailureText);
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
