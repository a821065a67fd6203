// RenderEngine: the render engine (CLSID_RenderEngine). Given a timeline, ConnectFrontEnd
// builds a filter graph holding one TimelineSourceFilter with an output pin a group; the
// caller completes the graph from those pins (or RenderOutputPins plays them). The engine
// owns its graph until ScrapIt or its end; callers may hold the graph longer. It answers
// ISourceFailure itself: the source file that ConnectFrontEnd refused, or the first that
// failed while the graph streamed, kept until the front end is connected again.
// User-interface thread only.
#pragma once

#include "platform/media/TimelineInterfaces.h"

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/media/timeline/SourceFailureRecord.h"

#include <memory>

class Timeline;
class TimelineSourceFilter;

class RenderEngine final : public ComObject<IRenderEngine, ISourceFailure> {
public:
    RenderEngine() = default;

    HRESULT SetTimelineObject(IAMTimeline* timeline) override;
    HRESULT GetTimelineObject(IAMTimeline** timeline) override;
    HRESULT SetDynamicReconnectLevel(long level) override;
    HRESULT ConnectFrontEnd() override;
    HRESULT GetFilterGraph(IGraphBuilder** graph) override;
    HRESULT GetGroupOutputPin(long group, IPin** pin) override;
    HRESULT RenderOutputPins() override;
    HRESULT ScrapIt() override;

    // ISourceFailure
    HRESULT GetFailedSource(BSTR* path, HRESULT* code, BSTR* reason) override;

    long DynamicReconnectLevel() const { return m_reconnectLevel; }

protected:
    ~RenderEngine() override;

private:
    // Stops the graph and lets it go; the graph lives on while a caller still holds it.
    void TearDown();

    ComPtr<IAMTimeline> m_timeline;
    Timeline* m_layout = nullptr; // the same object as m_timeline, for reading its layout
    long m_reconnectLevel = CONNECTF_DYNAMIC_NONE;
    ComPtr<IGraphBuilder> m_graph;
    ComPtr<TimelineSourceFilter> m_source;
    const std::shared_ptr<SourceFailureRecord> m_failures = std::make_shared<SourceFailureRecord>();
};
