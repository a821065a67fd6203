// RenderEngine: the render engine (CLSID_RenderEngine). Given a timeline, ConnectFrontEnd
// builds a filter graph holding one TimelineSourceFilter with an output pin a group; the
// caller completes the graph from those pins (or RenderOutputPins plays them). The engine
// owns its graph until ScrapIt or its end; callers may hold the graph longer.
// User-interface thread only.
#pragma once

#include "platform/media/TimelineInterfaces.h"

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

class Timeline;
class TimelineSourceFilter;

class RenderEngine final : public ComObject<IRenderEngine> {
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
};
