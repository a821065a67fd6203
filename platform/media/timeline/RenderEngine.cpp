/*
 * Builds a playback graph from a timeline. ConnectFrontEnd checks every source file, turns each
 * group into an AudioPlan of one common length and adds a single source filter given those plans.
 * RenderOutputPins then connects an audio renderer to each group pin not yet connected. The
 * failure record is handed to that filter too, so it can note failures where GetFailedSource reads
 * them. TearDown runs before a rebuild, on a new timeline, on ScrapIt and in the destructor.
 */
#include "platform/media/timeline/RenderEngine.h"

#include "platform/com/ComRuntime.h"
#include "platform/media/MediaClasses.h"
#include "platform/media/MediaErrors.h"
#include "platform/media/filters/AudioRenderer.h"
#include "platform/media/timeline/AudioPlan.h"
#include "platform/media/timeline/Timeline.h"
#include "platform/media/timeline/TimelineSourceFilter.h"
#include "platform/system/FaultPoints.h"
#include "platform/system/TextConversion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>

namespace {

// A group that names no PCM format plays the program's working format.
constexpr PcmFormat kDefaultGroupFormat{44100, 2, 16};

PcmFormat GroupFormat(const TimelineGroup& group)
{
    const WAVEFORMATEX* wave = group.Type().Wave();
    if (!wave) {
        return kDefaultGroupFormat;
    }
    return PcmFormatOf(*wave);
}

// Every source must name a regular file this process may read; the first that does not is
// noted and gives the code. The file is not opened here: its stream opens it once, and a file
// that is empty or does not decode fails there, naming itself. Its length is the one the
// timeline carries.
HRESULT CheckSources(const Timeline& timeline, SourceFailureRecord& failures)
{
    // Each path is checked once, however many sources use it. An empty path is never added and
    // fails at once.
    std::set<std::string> checked;
    for (const auto& group : timeline.Groups()) {
        for (const auto& track : group->Tracks()) {
            for (const auto& source : track->Sources()) {
                const std::string path = source->MediaPath();
                if (!path.empty() && !checked.insert(path).second) {
                    continue;
                }
                struct stat status { };
                // stat follows links, so a link to a regular file passes. AT_EACCESS checks read
                // access with the process's effective IDs.
                if (path.empty() || stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
                    faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0) {
                    failures.Note({path, VFW_E_NOT_FOUND, {}});
                    return VFW_E_NOT_FOUND;
                }
            }
        }
    }
    return S_OK;
}

} // namespace

RenderEngine::~RenderEngine()
{
    TearDown();
}

HRESULT RenderEngine::SetTimelineObject(IAMTimeline* timeline)
{
    RETURN_ON_FAULT("IRenderEngine::SetTimelineObject");
    if (!timeline) {
        return E_POINTER;
    }
    // Only this program's own Timeline can be laid out; any other IAMTimeline is refused.
    auto* layout = dynamic_cast<Timeline*>(timeline);
    if (!layout) {
        return E_INVALIDARG;
    }
    // Setting the same timeline again keeps the graph already built.
    if (m_timeline.Get() != timeline) {
        TearDown();
    }
    m_timeline = ComPtr<IAMTimeline>(timeline);
    m_layout = layout;
    return S_OK;
}

HRESULT RenderEngine::GetTimelineObject(IAMTimeline** timeline)
{
    if (!timeline) {
        return E_POINTER;
    }
    *timeline = m_timeline.Get();
    // The caller gets its own reference. With no timeline set it receives null and E_UNEXPECTED.
    if (*timeline) {
        (*timeline)->AddRef();
    }
    return m_timeline ? S_OK : E_UNEXPECTED;
}

HRESULT RenderEngine::SetDynamicReconnectLevel(long level)
{
    m_reconnectLevel = level;
    return S_OK;
}

HRESULT RenderEngine::ConnectFrontEnd()
{
    RETURN_ON_FAULT("IRenderEngine::ConnectFrontEnd");
    if (!m_layout) {
        return E_UNEXPECTED;
    }
    // A second call builds afresh from the timeline as it is now.
    TearDown();
    // Cleared before the check so that GetFailedSource reports only this build's failures.
    m_failures->Clear();
    if (const HRESULT checked = CheckSources(*m_layout, *m_failures); FAILED(checked)) {
        return checked;
    }

    REFERENCE_TIME duration = 0;
    // Every group runs to the latest group's end, so all group streams share one length and
    // shorter groups end in silence.
    for (const auto& group : m_layout->Groups()) {
        duration = std::max(duration, group->End());
    }
    std::vector<AudioPlan> plans;
    for (const auto& group : m_layout->Groups()) {
        plans.push_back(AudioPlan::Build(*group, duration, GroupFormat(*group)));
    }

    ComPtr<IGraphBuilder> graph;
    // If any step from here fails, m_graph and m_source stay empty after the TearDown above, so
    // the other calls return E_UNEXPECTED.
    if (const HRESULT created =
            CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&graph));
        FAILED(created)) {
        return created;
    }
    auto source = MakeComObject<TimelineSourceFilter>(std::move(plans), m_failures);
    if (const HRESULT added = graph->AddFilter(source.Get(), L"Timeline Source"); FAILED(added)) {
        return added;
    }
    m_graph = std::move(graph);
    m_source = std::move(source);
    return S_OK;
}

HRESULT RenderEngine::GetFilterGraph(IGraphBuilder** graph)
{
    RETURN_ON_FAULT("IRenderEngine::GetFilterGraph");
    if (!graph) {
        return E_POINTER;
    }
    *graph = m_graph.Get();
    if (!*graph) {
        return E_UNEXPECTED;
    }
    (*graph)->AddRef();
    return S_OK;
}

HRESULT RenderEngine::GetGroupOutputPin(long group, IPin** pin)
{
    RETURN_ON_FAULT("IRenderEngine::GetGroupOutputPin");
    if (!pin) {
        return E_POINTER;
    }
    *pin = nullptr;
    if (!m_source) {
        return E_UNEXPECTED;
    }
    // A negative group is refused before the cast, where it would wrap to a huge index. A null pin
    // from GroupPin also gives E_INVALIDARG.
    if (group < 0) {
        return E_INVALIDARG;
    }
    BaseOutputPin* output = m_source->GroupPin(static_cast<std::size_t>(group));
    if (!output) {
        return E_INVALIDARG;
    }
    *pin = output;
    output->AddRef();
    return S_OK;
}

HRESULT RenderEngine::RenderOutputPins()
{
    RETURN_ON_FAULT("IRenderEngine::RenderOutputPins");
    if (!m_source) {
        return E_UNEXPECTED;
    }
    for (std::size_t group = 0; group < m_source->GroupCount(); ++group) {
        BaseOutputPin* output = m_source->GroupPin(group);
        // Pins the caller already connected to its own filters are left as they are.
        if (output->IsConnected()) {
            continue;
        }
        auto renderer = MakeComObject<AudioRenderer>();
        const std::wstring name = L"Audio Renderer " + std::to_wstring(group);
        if (const HRESULT added = m_graph->AddFilter(renderer.Get(), name.c_str()); FAILED(added)) {
            // Returning here leaves the renderers added for earlier groups in the graph.
            return added;
        }
        BasePin* input = renderer->PinAt(0);
        if (!input) {
            return VFW_E_NOT_FOUND;
        }
        if (const HRESULT connected = m_graph->ConnectDirect(output, input, nullptr); FAILED(connected)) {
            return connected;
        }
    }
    return S_OK;
}

HRESULT RenderEngine::ScrapIt()
{
    // The timeline stays set, so ConnectFrontEnd can build again.
    TearDown();
    return S_OK;
}

HRESULT RenderEngine::GetFailedSource(BSTR* path, HRESULT* code, BSTR* reason)
{
    if (!path) {
        return E_POINTER;
    }
    *path = nullptr;
    // All outputs are reset first, so when there is no failure the caller gets null strings, S_OK
    // in code, and S_FALSE as the result.
    if (code) {
        *code = S_OK;
    }
    if (reason) {
        *reason = nullptr;
    }
    const auto failure = m_failures->First();
    if (!failure) {
        return S_FALSE;
    }
    *path = SysAllocString(WideText(failure->path).c_str());
    if (reason) {
        *reason = SysAllocString(WideText(failure->reason).c_str());
    }
    // If either string could not be allocated, both are freed and code stays S_OK, so the caller
    // never holds half a result.
    if (!*path || (reason && !*reason)) {
        SysFreeString(*path);
        *path = nullptr;
        if (reason) {
            SysFreeString(*reason);
            *reason = nullptr;
        }
        return E_OUTOFMEMORY;
    }
    if (code) {
        *code = failure->code;
    }
    return S_OK;
}

void RenderEngine::TearDown()
{
    if (m_graph) {
        // The graph is stopped first, so the source filter is not removed while the graph runs.
        // With nothing built, this method does nothing.
        if (auto control = m_graph.As<IMediaControl>()) {
            control->Stop();
        }
        if (m_source) {
            m_graph->RemoveFilter(m_source.Get());
        }
    }
    m_source.Reset();
    m_graph.Reset();
}
