// CaptureGraphBuilder: helps complete a graph: connects a source through an optional
// intermediate filter into a sink, and finds an interface on the pins and filters around a
// filter (upstream only with LOOK_UPSTREAM_ONLY). It holds a reference to the graph it was
// given. Called on the thread building the graph.
#pragma once

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/media/CaptureInterfaces.h"

class CaptureGraphBuilder final : public ComObject<ICaptureGraphBuilder2> {
public:
    HRESULT SetFiltergraph(IGraphBuilder* graph) override;
    HRESULT GetFiltergraph(IGraphBuilder** graph) override;
    HRESULT RenderStream(const GUID* category, const GUID* type, IUnknown* source, IBaseFilter* intermediate,
                         IBaseFilter* sink) override;
    HRESULT FindInterface(const GUID* category, const GUID* type, IBaseFilter* filter, REFIID iid,
                          void** object) override;

private:
    ComPtr<IGraphBuilder> m_graph;
};
