// The capture graph builder's RenderStream: through an intermediate filter or straight, and
// leaving the graph untouched when the chain cannot be completed.
#include "tests/platform/media/graph/TestFilters.h"

#include "platform/com/ComRuntime.h"
#include "platform/media/CaptureInterfaces.h"
#include "platform/media/MediaClasses.h"
#include "platform/media/MediaErrors.h"
#include "platform/system/FaultPoints.h"

#include <gtest/gtest.h>

namespace {

// Creates the graph, the builder, a wrapper, a source with one PCM type and no chunks, and a sink
// with an optional acceptor. It adds all three filters and points the builder at the graph,
// leaving every pin unconnected.
struct BuilderGraph {
    ComPtr<IGraphBuilder> graph;
    ComPtr<ICaptureGraphBuilder2> builder;
    ComPtr<TestSource> source;
    ComPtr<IBaseFilter> wrapper;
    ComPtr<TestSink> sink;

    explicit BuilderGraph(TestSink::Acceptor accept = nullptr)
    {
        EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&graph)), S_OK);
        EXPECT_EQ(CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&builder)),
                  S_OK);
        EXPECT_EQ(CoCreateInstance(CLSID_ACMWrapper, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&wrapper)), S_OK);
        source = MakeComObject<TestSource>(std::vector<MediaType>{PcmType({44100, 2, 16})});
        sink = MakeComObject<TestSink>(std::move(accept));
        graph->AddFilter(source.Get(), L"Source");
        graph->AddFilter(wrapper.Get(), L"Wave Format");
        graph->AddFilter(sink.Get(), L"Sink");
        EXPECT_EQ(builder->SetFiltergraph(graph.Get()), S_OK);
    }
};

// Returns true if any pin reports a peer. Every enumerated pin, and any peer obtained, is
// released.
bool AnyPinConnected(IBaseFilter* filter)
{
    ComPtr<IEnumPins> pins;
    filter->EnumPins(&pins);
    IPin* pin = nullptr;
    ULONG fetched = 0;
    bool connected = false;
    while (pins->Next(1, &pin, &fetched) == S_OK) {
        IPin* peer = nullptr;
        if (SUCCEEDED(pin->ConnectedTo(&peer))) {
            connected = true;
            peer->Release();
        }
        pin->Release();
    }
    return connected;
}

TEST(CaptureGraphBuilder, RenderStreamConnectsThroughTheIntermediateFilter)
{
    BuilderGraph setup;
    ComPtr<IGraphBuilder> held;
    // GetFiltergraph must hand back the graph given in the constructor.
    ASSERT_EQ(setup.builder->GetFiltergraph(&held), S_OK);
    EXPECT_EQ(held.Get(), setup.graph.Get());
    ASSERT_EQ(
        setup.builder->RenderStream(nullptr, nullptr, setup.source->Output(), setup.wrapper.Get(), setup.sink.Get()),
        S_OK);
    EXPECT_TRUE(setup.source->Output()->IsConnected());
    EXPECT_TRUE(setup.sink->Input()->IsConnected());
    ComPtr<IPin> upstream;
    // The sink's upstream pin must belong to the wrapper, proving the route went through it.
    // QueryPinInfo adds a reference to pFilter, which is released below.
    ASSERT_EQ(setup.sink->Input()->ConnectedTo(&upstream), S_OK);
    PIN_INFO info{};
    upstream->QueryPinInfo(&info);
    EXPECT_EQ(info.pFilter, setup.wrapper.Get());
    info.pFilter->Release();
    // A second render from an output that is already connected is refused with
    // VFW_E_ALREADY_CONNECTED.
    EXPECT_EQ(
        setup.builder->RenderStream(nullptr, nullptr, setup.source->Output(), setup.wrapper.Get(), setup.sink.Get()),
        VFW_E_ALREADY_CONNECTED);
}

TEST(CaptureGraphBuilder, RenderStreamTakesAFilterAsSourceAndWorksWithoutIntermediate)
{
    BuilderGraph setup;
    // The source is passed as a filter, not a pin, and there is no intermediate. The sink must
    // connect directly while the wrapper stays untouched.
    ASSERT_EQ(setup.builder->RenderStream(nullptr, nullptr, static_cast<IBaseFilter*>(setup.source.Get()), nullptr,
                                          setup.sink.Get()),
              S_OK);
    EXPECT_FALSE(AnyPinConnected(setup.wrapper.Get()));
    EXPECT_TRUE(setup.sink->Input()->IsConnected());
}

TEST(CaptureGraphBuilder, AFailedRenderStreamLeavesNothingHalfConnected)
{
    // This sink refuses every type, so the chain cannot be completed. Afterwards neither the
    // source output nor any wrapper pin may remain linked.
    BuilderGraph refusing([](const AM_MEDIA_TYPE&) { return false; });
    const HRESULT hr = refusing.builder->RenderStream(nullptr, nullptr, refusing.source->Output(),
                                                      refusing.wrapper.Get(), refusing.sink.Get());
    EXPECT_TRUE(FAILED(hr));
    EXPECT_FALSE(refusing.source->Output()->IsConnected());
    EXPECT_FALSE(AnyPinConnected(refusing.wrapper.Get()));

    BuilderGraph faulted;
    // The fault point makes RenderStream return E_OUTOFMEMORY unchanged.
    ScopedFault fault("ICaptureGraphBuilder2::RenderStream", E_OUTOFMEMORY);
    EXPECT_EQ(faulted.builder->RenderStream(nullptr, nullptr, faulted.source->Output(), faulted.wrapper.Get(),
                                            faulted.sink.Get()),
              E_OUTOFMEMORY);
}

} // namespace
