/*
 * Builds the join's graph in the job's JoinGraph. The render engine turns the timeline into the
 * graph's front end. The group's audio output then runs through an ACM wrapper into the mux, which
 * gets OUTPUT's path, metadata and encoding, and the mux's output goes into a file writer at the
 * temporary wave path. The graph's control and events are then routed to the notify window. Every
 * failing step shows its message through m_messages and returns its HRESULT. Build then releases
 * the half-built graph, and Run releases it too when the run will not start.
 */
#include "src/media/join/JoinGraphBuilder.h"

#include "src/media/join/ErrorText.h"
#include "src/media/join/FindPinByDirection.h"

#include "platform/com/ComRuntime.h"
#include "platform/media/MediaClasses.h"
#include "platform/media/MediaErrors.h"
#include "platform/system/FileApi.h"

#include <vector>

namespace {

// Converts through the system ANSI code page into a zero-filled buffer of MAX_PATH wide
// characters, whose data() the callers pass as a null-terminated string.
std::vector<wchar_t> WidePath(const std::string& path)
{
    std::vector<wchar_t> wide(MAX_PATH, L'\0');
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

} // namespace

// The steps run in order and each runs only when the ones before succeeded. m_muxTookPath is reset
// first so that it reflects only this build.
HRESULT JoinGraphBuilder::Build(IAMTimeline& timeline, const std::string& outputPath, const std::string& tempWavePath,
                                const WaveFormatChoice& waveFormat, HWND notifyWindow, long notifyMessage,
                                JoinGraph& job, const JoinMetadata& metadata, const OutputEncoding& encoding)
{
    m_muxTookPath = false;
    HRESULT hr = SetUpEngine(timeline, job);
    if (SUCCEEDED(hr)) {
        hr = CompleteGraph(outputPath, tempWavePath, waveFormat, job, metadata, encoding);
    }
    if (SUCCEEDED(hr)) {
        ComPtr<IGraphBuilder> graph;
        hr = job.engine->GetFilterGraph(&graph);
        if (SUCCEEDED(hr)) {
            hr = RouteEvents(*graph, notifyWindow, notifyMessage, job);
        }
    }
    if (FAILED(hr)) {
        // Nothing of a failed build stays behind to hold files open.
        job.Release();
    }
    return hr;
}

HRESULT JoinGraphBuilder::Run(JoinGraph& job)
{
    // A run that will not start releases the graph at once, so no file stays open.
    const HRESULT hr = job.control->Run();
    if (FAILED(hr)) {
        ShowWithErrorText("can not pControl->Run()!!!", hr);
        job.Release();
    }
    return hr;
}

HRESULT JoinGraphBuilder::SetUpEngine(IAMTimeline& timeline, JoinGraph& job)
{
    // The engine is created into job.engine, so the FailedSource call below can ask it which input
    // failed.
    HRESULT hr = CoCreateInstance(CLSID_RenderEngine, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&job.engine));
    if (FAILED(hr)) {
        m_messages.ShowMessage("Could not create pRenderEngine", "Error");
        return hr;
    }
    hr = job.engine->SetTimelineObject(&timeline);
    if (FAILED(hr)) {
        m_messages.ShowMessage("Could not SetTimelineObject");
        return hr;
    }
    // Lets the engine connect sources dynamically.
    job.engine->SetDynamicReconnectLevel(CONNECTF_DYNAMIC_SOURCES);
    hr = job.engine->ConnectFrontEnd();
    if (FAILED(hr)) {
        // A file that went away or cannot be read is named: the user needs the name to mend
        // the list.
        if (const auto failed = job.FailedSource()) {
            m_messages.ShowMessage(failed->RefusalText(), "Error");
        } else {
            m_messages.ShowMessage("Could not ConnectFrontEnd");
        }
        return hr;
    }
    long groups = 0;
    timeline.GetGroupCount(&groups);
    // Preview mode is turned off in every group, so the engine renders every sample instead of
    // dropping some to keep up with real time.
    for (long index = 0; index < groups; ++index) {
        ComPtr<IAMTimelineObj> group;
        if (SUCCEEDED(timeline.GetGroup(&group, index))) {
            if (auto settings = group.As<IAMTimelineGroup>()) {
                settings->SetPreviewMode(FALSE);
            }
        }
    }
    return S_OK;
}

HRESULT JoinGraphBuilder::CompleteGraph(const std::string& outputPath, const std::string& tempWavePath,
                                        const WaveFormatChoice& waveFormat, JoinGraph& job,
                                        const JoinMetadata& metadata, const OutputEncoding& encoding)
{
    ComPtr<ICaptureGraphBuilder2> builder;
    HRESULT hr = CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&builder));
    if (FAILED(hr)) {
        m_messages.ShowMessage("Could not create ICaptureGraphBuilder2");
        return hr;
    }
    ComPtr<IAMTimeline> engineTimeline;
    ComPtr<IGraphBuilder> graph;
    hr = job.engine->GetTimelineObject(&engineTimeline);
    if (SUCCEEDED(hr)) {
        hr = job.engine->GetFilterGraph(&graph);
    }
    // A call that succeeded without returning an object still fails, as E_UNEXPECTED.
    if (FAILED(hr) || !engineTimeline || !graph) {
        return FAILED(hr) ? hr : E_UNEXPECTED;
    }
    long groups = 0;
    engineTimeline->GetGroupCount(&groups);
    // A timeline without a group has nothing to route, so it fails here before any filter is
    // added.
    if (groups == 0) {
        m_messages.ShowMessage("Could not GetGroupCount( &Groups )");
        return E_UNEXPECTED;
    }
    hr = builder->SetFiltergraph(graph.Get());
    if (FAILED(hr)) {
        m_messages.ShowMessage("Error pBuilder->SetFiltergraph( pGraph )");
        return hr;
    }

    ComPtr<IBaseFilter> mux;
    hr = CoCreateInstance(CLSID_WaveMux, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&mux));
    if (FAILED(hr)) {
        m_messages.ShowMessage("The program does not detect its file writer. Please install the program again!",
                               "Error");
        return hr;
    }
    hr = graph->AddFilter(mux.Get(), L"Wave Mux");
    if (FAILED(hr)) {
        m_messages.ShowMessage("pGraph->AddFilter( pMux, Wave Mux )");
        return hr;
    }
    // The mux takes OUTPUT's path only when it has a file-sink interface, and m_muxTookPath
    // records that it did.
    if (auto muxSink = mux.As<IFileSinkFilter>()) {
        hr = muxSink->SetFileName(WidePath(outputPath).data(), nullptr);
        if (FAILED(hr)) {
            ShowWithErrorText("The output file name was refused: " + outputPath, hr);
            return hr;
        }
        m_muxTookPath = true;
    }
    // Metadata is applied before the encoding; either refusal is shown with its code's text.
    if (hr = metadata.ApplyTo(*mux); FAILED(hr)) {
        ShowWithErrorText("The output's chapters and tags were refused", hr);
        return hr;
    }
    if (hr = encoding.ApplyTo(*mux); FAILED(hr)) {
        ShowWithErrorText("The output's format was refused", hr);
        return hr;
    }

    ComPtr<IFileSinkFilter> writer;
    hr = CoCreateInstance(CLSID_FileWriter, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&writer));
    if (FAILED(hr)) {
        m_messages.ShowMessage("failed to create wav writer!");
        return hr;
    }
    // The file writer gets the temporary wave path, not OUTPUT's.
    hr = writer->SetFileName(WidePath(tempWavePath).data(), nullptr);
    if (FAILED(hr)) {
        m_messages.ShowMessage("hr = pWriter->SetFileName( Filename, NULL );");
        return hr;
    }
    ComPtr<IBaseFilter> writerFilter = writer.As<IBaseFilter>();
    // A writer without an IBaseFilter interface fails as E_NOINTERFACE, before AddFilter is
    // called.
    hr = writerFilter ? graph->AddFilter(writerFilter.Get(), L"Writer") : E_NOINTERFACE;
    if (FAILED(hr)) {
        m_messages.ShowMessage("hr = pGraph->AddFilter( pWriterBase, Writer );");
        return hr;
    }
    // Full interleaving is set on the mux, and overwrite mode on the writer, only where they have
    // the interfaces; neither call's result is checked.
    if (auto interleaving = mux.As<IConfigInterleaving>()) {
        interleaving->put_Mode(INTERLEAVE_FULL);
    }
    if (auto writerMode = writer.As<IFileSinkFilter2>()) {
        writerMode->SetMode(AM_FILE_OVERWRITE);
    }

    ComPtr<IBaseFilter> wrapper;
    hr = CoCreateInstance(CLSID_ACMWrapper, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&wrapper));
    if (FAILED(hr)) {
        m_messages.ShowMessage("The program does not detect its file ACM WRAPPER. Please install the latest DirectX!",
                               "Error");
        return hr;
    }
    hr = graph->AddFilter(wrapper.Get(), L"Wave Format");
    if (FAILED(hr)) {
        m_messages.ShowMessage("pGraph->AddFilter( pACM, Wave Format)");
        return hr;
    }

    hr = RouteGroupOutput(*job.engine, *builder, *wrapper, *mux, waveFormat);
    if (FAILED(hr)) {
        return hr;
    }

    // Index 0 of each direction: the mux's first output pin and the writer's first input pin.
    ComPtr<IPin> muxOutput = FindPinByDirection(*mux, 0, PINDIR_OUTPUT);
    ComPtr<IPin> writerInput = FindPinByDirection(*writerFilter, 0, PINDIR_INPUT);
    if (!muxOutput || !writerInput) {
        return E_UNEXPECTED;
    }
    graph->Connect(muxOutput.Get(), writerInput.Get());
    return S_OK;
}

HRESULT JoinGraphBuilder::RouteGroupOutput(IRenderEngine& engine, ICaptureGraphBuilder2& builder, IBaseFilter& wrapper,
                                           IBaseFilter& mux, const WaveFormatChoice& waveFormat)
{
    // The timeline has one group; only its output is routed.
    ComPtr<IPin> groupPin;
    // Group 0 is the only one asked for; its pin feeds the rest of the chain.
    HRESULT hr = engine.GetGroupOutputPin(0, &groupPin);
    if (FAILED(hr) || !groupPin) {
        m_messages.ShowMessage("Could not GetGroupOutputPin( g, &pPin )");
        return FAILED(hr) ? hr : E_UNEXPECTED;
    }
    // Renders the group pin into the mux with the ACM wrapper as the filter between them.
    hr = builder.RenderStream(nullptr, nullptr, groupPin.Get(), &wrapper, &mux);
    if (FAILED(hr)) {
        ShowWithErrorText("failed pBuilder->RenderStream( NULL, NULL, pPin, NULL, pMux )", hr);
        return hr;
    }
    ApplyWaveFormat(builder, mux, waveFormat);
    return S_OK;
}

void JoinGraphBuilder::ApplyWaveFormat(ICaptureGraphBuilder2& builder, IBaseFilter& mux,
                                       const WaveFormatChoice& waveFormat)
{
    // A refused format is not fatal: the wrapper then keeps the format it chose itself.
    ComPtr<IAMStreamConfig> config;
    // Searches only upstream of the mux for an audio stream-config interface, which the wrapper
    // placed there provides.
    HRESULT hr = builder.FindInterface(&LOOK_UPSTREAM_ONLY, &MEDIATYPE_Audio, &mux, IID_PPV_ARGS(&config));
    if (FAILED(hr) || !config) {
        m_messages.ShowMessage("can not FindInterface");
        return;
    }
    AM_MEDIA_TYPE* type = nullptr;
    if (FAILED(config->GetFormat(&type)) || !type) {
        return;
    }
    // The format block is read as a WAVEFORMATEX only when it is large enough to hold one.
    if (type->pbFormat && type->cbFormat >= sizeof(WAVEFORMATEX)) {
        auto* format = reinterpret_cast<WAVEFORMATEX*>(type->pbFormat);
        ApplyWaveFormatChoice(waveFormat, *format);
        hr = config->SetFormat(type);
        if (FAILED(hr)) {
            ShowWithErrorText("can not pASC->SetFormat(pmt)", hr);
        }
    }
    // The media type from GetFormat is freed on every path once it was returned, whether or not
    // SetFormat succeeded.
    DeleteMediaType(type);
}

HRESULT JoinGraphBuilder::RouteEvents(IGraphBuilder& graph, HWND notifyWindow, long notifyMessage, JoinGraph& job)
{
    HRESULT hr = graph.QueryInterface(IID_PPV_ARGS(&job.control));
    if (FAILED(hr)) {
        m_messages.ShowMessage("Could not get pControl");
        return hr;
    }
    hr = graph.QueryInterface(IID_PPV_ARGS(&job.events));
    if (FAILED(hr)) {
        m_messages.ShowMessage("Could not get pEvent");
        return hr;
    }
    // The graph posts notifyMessage to the given window whenever it has an event waiting.
    hr = job.events->SetNotifyWindow(reinterpret_cast<OAHWND>(notifyWindow), notifyMessage, 0);
    if (FAILED(hr)) {
        m_messages.ShowMessage("can not SetNotifyWindow!!!");
        return hr;
    }
    return S_OK;
}

// Sends two messages; a LineMessageSink joins them into "text: <code's text>".
void JoinGraphBuilder::ShowWithErrorText(const std::string& text, HRESULT hr)
{
    m_messages.ShowMessage(text);
    m_messages.ShowMessage(ErrorText(hr));
}
