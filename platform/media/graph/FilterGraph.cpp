#include "platform/media/graph/FilterGraph.h"

#include "platform/com/ComRuntime.h"
#include "platform/media/MediaClasses.h"
#include "platform/media/MediaErrors.h"
#include "platform/media/base/BaseSourceFilter.h"
#include "platform/media/filters/AudioRenderer.h"
#include "platform/media/filters/FileSourceFilter.h"
#include "platform/media/filters/VideoRenderer.h"
#include "platform/media/graph/GraphWalker.h"
#include "platform/system/FaultPoints.h"
#include "platform/system/FileApi.h"
#include "platform/system/TextConversion.h"

#include <algorithm>
#include <optional>
#include <cwchar>

namespace {

// Filter names are kept to the length FILTER_INFO can report.
constexpr std::size_t kMaxNameLength = 127;

} // namespace

FilterGraph::~FilterGraph()
{
    StopFilters();
    for (auto& member : m_filters) {
        DisconnectPins(member.filter.Get());
    }
    for (auto& member : m_filters) {
        member.filter->JoinFilterGraph(nullptr, nullptr);
    }
}

std::vector<FilterGraph::Member>::iterator FilterGraph::Find(IBaseFilter* filter)
{
    return std::find_if(m_filters.begin(), m_filters.end(),
                        [filter](const Member& member) { return member.filter.Get() == filter; });
}

std::wstring FilterGraph::UniqueName(LPCWSTR wanted) const
{
    std::wstring base = wanted && *wanted ? std::wstring(wanted) : std::wstring(L"Filter");
    base.resize(std::min(base.size(), kMaxNameLength - 5));
    const auto taken = [this](const std::wstring& name) {
        return std::any_of(m_filters.begin(), m_filters.end(), [&](const Member& member) { return member.name == name; });
    };
    std::wstring name = base;
    for (int serial = 1; taken(name) && serial < 10000; ++serial) {
        wchar_t suffix[8];
        std::swprintf(suffix, std::size(suffix), L" %04d", serial);
        name = base + suffix;
    }
    return name;
}

HRESULT FilterGraph::AddFilter(IBaseFilter* filter, LPCWSTR name)
{
    RETURN_ON_FAULT("IFilterGraph::AddFilter");
    if (!filter) {
        return E_POINTER;
    }
    std::lock_guard lock(m_buildMutex);
    if (Find(filter) != m_filters.end()) {
        return E_INVALIDARG;
    }
    Member member{ComPtr<IBaseFilter>(filter), UniqueName(name)};
    const HRESULT hr = filter->JoinFilterGraph(this, member.name.c_str());
    if (FAILED(hr)) {
        return hr;
    }
    m_filters.push_back(std::move(member));
    return S_OK;
}

void FilterGraph::DisconnectPins(IBaseFilter* filter)
{
    for (auto& pin : GraphWalker::Pins(filter)) {
        if (auto peer = GraphWalker::PeerOf(pin.Get())) {
            peer->Disconnect();
            pin->Disconnect();
        }
    }
}

HRESULT FilterGraph::RemoveFilter(IBaseFilter* filter)
{
    RETURN_ON_FAULT("IFilterGraph::RemoveFilter");
    std::lock_guard lock(m_buildMutex);
    auto found = Find(filter);
    if (found == m_filters.end()) {
        return VFW_E_NOT_FOUND;
    }
    if (m_state != State_Stopped) {
        return VFW_E_NOT_STOPPED;
    }
    Member member = std::move(*found);
    m_filters.erase(found);
    DisconnectPins(member.filter.Get());
    member.filter->JoinFilterGraph(nullptr, nullptr);
    return S_OK;
}

HRESULT FilterGraph::FindFilterByName(LPCWSTR name, IBaseFilter** filter)
{
    if (!name || !filter) {
        return E_POINTER;
    }
    *filter = nullptr;
    std::lock_guard lock(m_buildMutex);
    for (auto& member : m_filters) {
        if (member.name == name) {
            *filter = member.filter.Get();
            (*filter)->AddRef();
            return S_OK;
        }
    }
    return VFW_E_NOT_FOUND;
}

HRESULT FilterGraph::ConnectDirect(IPin* output, IPin* input, const AM_MEDIA_TYPE* type)
{
    RETURN_ON_FAULT("IFilterGraph::ConnectDirect");
    if (!output || !input) {
        return E_POINTER;
    }
    std::lock_guard lock(m_buildMutex);
    if (m_state != State_Stopped) {
        return VFW_E_NOT_STOPPED;
    }
    PIN_DIRECTION direction = PINDIR_INPUT;
    if (FAILED(output->QueryDirection(&direction)) || direction != PINDIR_OUTPUT) {
        return VFW_E_INVALID_DIRECTION;
    }
    return output->Connect(input, type);
}

HRESULT FilterGraph::Connect(IPin* output, IPin* input)
{
    RETURN_ON_FAULT("IGraphBuilder::Connect");
    if (!output || !input) {
        return E_POINTER;
    }
    std::lock_guard lock(m_buildMutex);
    if (m_state != State_Stopped) {
        return VFW_E_NOT_STOPPED;
    }
    PIN_DIRECTION direction = PINDIR_INPUT;
    if (FAILED(output->QueryDirection(&direction)) || direction != PINDIR_OUTPUT) {
        return VFW_E_INVALID_DIRECTION;
    }
    const HRESULT hr = output->Connect(input, nullptr);
    if (hr == VFW_E_NO_ACCEPTABLE_TYPES || hr == VFW_E_TYPE_NOT_ACCEPTED) {
        return VFW_E_CANNOT_CONNECT;
    }
    return hr;
}

HRESULT FilterGraph::Disconnect(IPin* pin)
{
    RETURN_ON_FAULT("IFilterGraph::Disconnect");
    if (!pin) {
        return E_POINTER;
    }
    std::lock_guard lock(m_buildMutex);
    return pin->Disconnect();
}

HRESULT FilterGraph::RenderFile(LPCWSTR file, LPCWSTR)
{
    RETURN_ON_FAULT("IGraphBuilder::RenderFile");
    if (!file) {
        return E_POINTER;
    }
    std::lock_guard lock(m_buildMutex);
    if (m_state != State_Stopped) {
        return VFW_E_NOT_STOPPED;
    }
    return RenderFileUnlocked(NarrowText(file));
}

HRESULT FilterGraph::RenderFileUnlocked(const std::string& path)
{
    HRESULT hr = S_OK;
    ComPtr<FileSourceFilter> source = FileSourceFilter::Create(path, &hr);
    if (!source) {
        return hr;
    }
    const std::size_t slash = path.find_last_of('/');
    std::wstring name;
    for (char c : path.substr(slash == std::string::npos ? 0 : slash + 1)) {
        name.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    }
    std::vector<ComPtr<IBaseFilter>> added;
    const auto undo = [&] {
        for (auto& filter : added) {
            RemoveFilter(filter.Get());
        }
    };

    hr = AddFilter(source.Get(), name.c_str());
    if (FAILED(hr)) {
        return hr;
    }
    added.emplace_back(source.Get());
    int rendered = 0;
    // A stream whose renderer cannot be connected is left out, its renderer removed again.
    const auto render = [&](BasePin* output, BaseFilter* renderer, LPCWSTR rendererName) {
        if (FAILED(AddFilter(renderer, rendererName))) {
            return;
        }
        if (FAILED(output->Connect(renderer->PinAt(0), nullptr))) {
            RemoveFilter(renderer);
            return;
        }
        added.emplace_back(renderer);
        ++rendered;
    };
    if (BasePin* audio = source->AudioPin()) {
        render(audio, MakeComObject<AudioRenderer>().Get(), L"Audio Renderer");
    }
    if (BasePin* video = source->VideoPin()) {
        render(video, MakeComObject<VideoRenderer>().Get(), L"Video Renderer");
    }
    if (rendered == 0) {
        undo();
        return VFW_E_CANNOT_RENDER;
    }
    return S_OK;
}

std::vector<IBaseFilter*> FilterGraph::DownstreamFirst() const
{
    std::vector<IBaseFilter*> ordered;
    std::vector<IBaseFilter*> left;
    for (auto& member : m_filters) {
        left.push_back(member.filter.Get());
    }
    const auto placed = [&ordered](IBaseFilter* filter) {
        return std::find(ordered.begin(), ordered.end(), filter) != ordered.end();
    };
    const auto inGraph = [&left, &ordered](IBaseFilter* filter) {
        return std::find(left.begin(), left.end(), filter) != left.end() ||
               std::find(ordered.begin(), ordered.end(), filter) != ordered.end();
    };
    while (!left.empty()) {
        bool progress = false;
        for (auto it = left.begin(); it != left.end();) {
            bool ready = true;
            for (auto& next : GraphWalker::Neighbours(*it, PINDIR_OUTPUT)) {
                if (next.Get() != *it && inGraph(next.Get()) && !placed(next.Get())) {
                    ready = false;
                    break;
                }
            }
            if (ready) {
                ordered.push_back(*it);
                it = left.erase(it);
                progress = true;
            } else {
                ++it;
            }
        }
        if (!progress) {
            // A loop of connections: no order is right, keep the order of adding.
            ordered.insert(ordered.end(), left.begin(), left.end());
            break;
        }
    }
    return ordered;
}

HRESULT FilterGraph::ChangeState(FILTER_STATE target)
{
    std::lock_guard lock(m_buildMutex);
    if (m_state == target) {
        return S_OK;
    }
    const std::vector<IBaseFilter*> order = DownstreamFirst();
    if (m_state == State_Stopped) {
        std::lock_guard notifyLock(m_notifyMutex);
        m_renderers = static_cast<std::size_t>(std::count_if(order.begin(), order.end(), GraphWalker::IsRenderer));
        m_completions = 0;
        m_completedSenders.clear();
        m_completeSent = false;
        m_aborted = false;
        m_events.ResetCompletion();
    }
    for (IBaseFilter* filter : order) {
        const HRESULT hr = target == State_Running ? filter->Run(0) : filter->Pause();
        if (FAILED(hr)) {
            if (m_state == State_Stopped) {
                StopFilters();
            }
            return hr;
        }
    }
    m_state = target;
    return S_OK;
}

void FilterGraph::StopFilters()
{
    for (IBaseFilter* filter : DownstreamFirst()) {
        filter->Stop();
    }
    m_state = State_Stopped;
}

HRESULT FilterGraph::Run()
{
    RETURN_ON_FAULT("IMediaControl::Run");
    return ChangeState(State_Running);
}

HRESULT FilterGraph::Pause()
{
    RETURN_ON_FAULT("IMediaControl::Pause");
    return ChangeState(State_Paused);
}

HRESULT FilterGraph::Stop()
{
    RETURN_ON_FAULT("IMediaControl::Stop");
    std::lock_guard lock(m_buildMutex);
    StopFilters();
    // Every streaming thread has been joined, so nothing can queue behind the flush.
    m_events.Flush();
    return S_OK;
}

HRESULT FilterGraph::GetState(long, OAFilterState* state)
{
    if (!state) {
        return E_POINTER;
    }
    std::lock_guard lock(m_buildMutex);
    *state = m_state;
    return S_OK;
}

HRESULT FilterGraph::GetEvent(long* code, LONG_PTR* param1, LONG_PTR* param2, long timeoutMs)
{
    if (!code || !param1 || !param2) {
        return E_POINTER;
    }
    EventQueue::Event event;
    if (!m_events.Get(event, timeoutMs)) {
        *code = 0;
        *param1 = 0;
        *param2 = 0;
        return E_ABORT;
    }
    *code = event.code;
    *param1 = event.param1;
    *param2 = event.param2;
    return S_OK;
}

HRESULT FilterGraph::WaitForCompletion(long timeoutMs, long* code)
{
    if (!code) {
        return E_POINTER;
    }
    *code = 0;
    {
        std::lock_guard lock(m_buildMutex);
        if (m_state == State_Stopped) {
            return VFW_E_WRONG_STATE;
        }
    }
    return m_events.WaitForCompletion(timeoutMs, *code) ? S_OK : E_ABORT;
}

HRESULT FilterGraph::FreeEventParams(long, LONG_PTR, LONG_PTR)
{
    // Every event this graph sends carries plain numbers.
    return S_OK;
}

HRESULT FilterGraph::SetNotifyWindow(OAHWND window, long message, LONG_PTR instanceData)
{
    RETURN_ON_FAULT("IMediaEventEx::SetNotifyWindow");
    m_events.SetNotifyWindow(reinterpret_cast<HWND>(window), static_cast<UINT>(message), instanceData);
    return S_OK;
}

HRESULT FilterGraph::GetDuration(LONGLONG* duration)
{
    if (!duration) {
        return E_POINTER;
    }
    std::lock_guard lock(m_buildMutex);
    bool found = false;
    LONGLONG longest = 0;
    const auto consider = [&](IUnknown* object) {
        ComPtr<IMediaSeeking> seeking;
        LONGLONG length = 0;
        if (SUCCEEDED(object->QueryInterface(IidOf<IMediaSeeking>(), reinterpret_cast<void**>(&seeking))) &&
            SUCCEEDED(seeking->GetDuration(&length))) {
            longest = found ? std::max(longest, length) : length;
            found = true;
            return true;
        }
        return false;
    };
    for (auto& member : m_filters) {
        if (!consider(member.filter.Get())) {
            for (auto& pin : GraphWalker::Pins(member.filter.Get(), PINDIR_OUTPUT)) {
                consider(pin.Get());
            }
        }
    }
    if (!found) {
        return E_NOTIMPL;
    }
    *duration = longest;
    return S_OK;
}

HRESULT FilterGraph::GetStopPosition(LONGLONG* stop)
{
    RETURN_ON_FAULT("IMediaSeeking::GetStopPosition");
    if (!stop) {
        return E_POINTER;
    }
    {
        std::lock_guard lock(m_buildMutex);
        if (m_hasStopPosition) {
            *stop = m_stopPosition;
            return S_OK;
        }
    }
    return GetDuration(stop);
}

HRESULT FilterGraph::GetCurrentPosition(LONGLONG* current)
{
    if (!current) {
        return E_POINTER;
    }
    std::lock_guard lock(m_buildMutex);
    *current = m_currentPosition;
    if (m_state != State_Running) {
        // Paused or stopped, the graph waits where it was put.
        return S_OK;
    }
    // Running, the position is as far as the slowest source has handed its data on.
    std::optional<REFERENCE_TIME> streamed;
    for (auto& member : m_filters) {
        if (const auto* source = dynamic_cast<const BaseSourceFilter*>(member.filter.Get())) {
            if (const auto delivered = source->DeliveredPosition()) {
                streamed = streamed ? std::min(*streamed, *delivered) : *delivered;
            }
        }
    }
    *current += streamed.value_or(0);
    return S_OK;
}

HRESULT FilterGraph::SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags)
{
    RETURN_ON_FAULT("IMediaSeeking::SetPositions");
    std::lock_guard lock(m_buildMutex);
    if ((currentFlags & AM_SEEKING_AbsolutePositioning) && current) {
        if (*current < 0) {
            return E_INVALIDARG;
        }
        m_currentPosition = *current;
    }
    if ((stopFlags & AM_SEEKING_AbsolutePositioning) && stop) {
        if (*stop < 0) {
            return E_INVALIDARG;
        }
        m_hasStopPosition = true;
        m_stopPosition = *stop;
    }
    return S_OK;
}

HRESULT FilterGraph::Notify(long code, LONG_PTR param1, LONG_PTR param2)
{
    {
        std::lock_guard lock(m_notifyMutex);
        if (code == EC_COMPLETE) {
            if (m_aborted || m_completeSent) {
                return S_OK;
            }
            if (param2 != 0 && !m_completedSenders.insert(param2).second) {
                return S_OK;
            }
            if (++m_completions < m_renderers) {
                return S_OK;
            }
            m_completeSent = true;
            param1 = S_OK;
            param2 = 0;
        } else if (code == EC_ERRORABORT) {
            if (m_aborted) {
                return S_OK;
            }
            m_aborted = true;
        }
    }
    m_events.Push({code, param1, param2});
    return S_OK;
}

HRESULT FilterGraph::QueryInterface(REFIID iid, void** object)
{
    const char* faultName = iid == IMediaControl::Iid   ? "IFilterGraph::QueryInterface(IMediaControl)"
                            : iid == IMediaEventEx::Iid ? "IFilterGraph::QueryInterface(IMediaEventEx)"
                            : iid == IMediaSeeking::Iid ? "IFilterGraph::QueryInterface(IMediaSeeking)"
                            : iid == IVideoWindow::Iid  ? "IFilterGraph::QueryInterface(IVideoWindow)"
                            : iid == IBasicVideo::Iid   ? "IFilterGraph::QueryInterface(IBasicVideo)"
                            : iid == IBasicAudio::Iid   ? "IFilterGraph::QueryInterface(IBasicAudio)"
                                                        : nullptr;
    if (faultName) {
        if (HRESULT fault = FaultPoints::Hit(faultName); FAILED(fault)) {
            if (object) {
                *object = nullptr;
            }
            return fault;
        }
    }
    return ComObject::QueryInterface(iid, object);
}

bool FilterGraph::HasVideoRenderer()
{
    std::lock_guard lock(m_buildMutex);
    for (const Member& member : m_filters) {
        CLSID clsid{};
        if (SUCCEEDED(member.filter->GetClassID(&clsid)) && clsid == VideoRenderer::kClassId) {
            return true;
        }
    }
    return false;
}

HRESULT FilterGraph::get_Visible(long* visible)
{
    if (!visible) {
        return E_POINTER;
    }
    if (!HasVideoRenderer()) {
        return E_NOINTERFACE;
    }
    std::lock_guard lock(m_buildMutex);
    *visible = m_videoVisible;
    return S_OK;
}

HRESULT FilterGraph::put_Visible(long visible)
{
    if (!HasVideoRenderer()) {
        return E_NOINTERFACE;
    }
    std::lock_guard lock(m_buildMutex);
    m_videoVisible = visible ? OATRUE : OAFALSE;
    return S_OK;
}

HRESULT FilterGraph::put_Owner(OAHWND owner)
{
    if (!HasVideoRenderer()) {
        return E_NOINTERFACE;
    }
    std::lock_guard lock(m_buildMutex);
    m_videoOwner = owner;
    return S_OK;
}

HRESULT FilterGraph::get_Owner(OAHWND* owner)
{
    if (!owner) {
        return E_POINTER;
    }
    if (!HasVideoRenderer()) {
        return E_NOINTERFACE;
    }
    std::lock_guard lock(m_buildMutex);
    *owner = m_videoOwner;
    return S_OK;
}

HRESULT FilterGraph::NotifyOwnerMessage(OAHWND, long, LONG_PTR, LONG_PTR)
{
    return HasVideoRenderer() ? S_OK : E_NOINTERFACE;
}

HRESULT FilterGraph::GetVideoSize(long* width, long* height)
{
    if (!width || !height) {
        return E_POINTER;
    }
    return HasVideoRenderer() ? VFW_E_NOT_CONNECTED : E_NOINTERFACE;
}

HRESULT FilterGraph::put_Volume(long volume)
{
    if (volume > 0 || volume < -10'000) {
        return E_INVALIDARG;
    }
    std::lock_guard lock(m_buildMutex);
    m_volume = volume;
    // Every audio renderer of the graph plays at the graph's level.
    for (auto& member : m_filters) {
        ComPtr<IBasicAudio> audio;
        if (SUCCEEDED(member.filter->QueryInterface(IidOf<IBasicAudio>(), reinterpret_cast<void**>(&audio)))) {
            audio->put_Volume(volume);
        }
    }
    return S_OK;
}

HRESULT FilterGraph::get_Volume(long* volume)
{
    if (!volume) {
        return E_POINTER;
    }
    std::lock_guard lock(m_buildMutex);
    *volume = m_volume;
    return S_OK;
}
