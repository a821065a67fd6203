/*
 * Holds the graph's members as a list of filter and unique name, in the order they were added. Add
 * joins a filter to the graph under a name made unique. Remove and RemoveAll break the pin
 * connections before each filter is told it has left. DownstreamFirst orders the members so that
 * each filter comes after every member its outputs feed.
 */
#include "platform/media/graph/FilterSet.h"

#include "platform/media/MediaErrors.h"
#include "platform/media/graph/GraphWalker.h"

#include <algorithm>
#include <cwchar>

namespace {

// Filter names are kept to the length FILTER_INFO can report.
constexpr std::size_t kMaxNameLength = 127;

} // namespace

std::vector<FilterSet::Member>::const_iterator FilterSet::Find(IBaseFilter* filter) const
{
    return std::find_if(m_members.begin(), m_members.end(),
                        [filter](const Member& member) { return member.filter.Get() == filter; });
}

bool FilterSet::Contains(IBaseFilter* filter) const
{
    return Find(filter) != m_members.end();
}

std::wstring FilterSet::UniqueName(LPCWSTR wanted) const
{
    // A null or empty name becomes "Filter". The base is cut to 122 characters, so the base plus a
    // five-character suffix such as " 0001" fits in 127.
    std::wstring base = wanted && *wanted ? std::wstring(wanted) : std::wstring(L"Filter");
    base.resize(std::min(base.size(), kMaxNameLength - 5));
    const auto taken = [this](const std::wstring& name) {
        return std::any_of(m_members.begin(), m_members.end(),
                           [&](const Member& member) { return member.name == name; });
    };
    std::wstring name = base;
    // Example: if "Mixer" is taken the loop tries "Mixer 0001", then "Mixer 0002", and so on up to
    // serial 9999.
    for (int serial = 1; taken(name) && serial < 10000; ++serial) {
        // Eight characters hold a space, four digits and the terminating null.
        wchar_t suffix[8];
        std::swprintf(suffix, std::size(suffix), L" %04d", serial);
        name = base + suffix;
    }
    return name;
}

HRESULT FilterSet::Add(IFilterGraph* graph, IBaseFilter* filter, LPCWSTR name)
{
    // The same filter cannot be added twice.
    if (Contains(filter)) {
        return E_INVALIDARG;
    }
    Member member{ComPtr<IBaseFilter>(filter), UniqueName(name)};
    // The member is stored only after JoinFilterGraph succeeds, so a filter that refuses leaves no
    // entry and no name taken.
    const HRESULT hr = filter->JoinFilterGraph(graph, member.name.c_str());
    if (FAILED(hr)) {
        return hr;
    }
    m_members.push_back(std::move(member));
    return S_OK;
}

void FilterSet::DisconnectPins(IBaseFilter* filter)
{
    for (auto& pin : GraphWalker::Pins(filter)) {
        // Both sides are disconnected, so the peer, which may belong to another member, no longer
        // points here. Pins without a peer are skipped.
        if (auto peer = GraphWalker::PeerOf(pin.Get())) {
            peer->Disconnect();
            pin->Disconnect();
        }
    }
}

void FilterSet::Remove(IBaseFilter* filter)
{
    const auto found = Find(filter);
    if (found == m_members.end()) {
        return;
    }
    // A reference is copied before the erase, so the filter stays alive through the disconnect and
    // the leave even if the list held the last one.
    const ComPtr<IBaseFilter> member = found->filter;
    m_members.erase(found);
    DisconnectPins(member.Get());
    member->JoinFilterGraph(nullptr, nullptr);
}

void FilterSet::RemoveAll()
{
    // Every filter is disconnected before any of them leaves, so no filter leaves the graph while
    // a peer is still connected to it.
    for (auto& member : m_members) {
        DisconnectPins(member.filter.Get());
    }
    for (auto& member : m_members) {
        member.filter->JoinFilterGraph(nullptr, nullptr);
    }
    m_members.clear();
}

HRESULT FilterSet::FindByName(LPCWSTR name, IBaseFilter** filter) const
{
    for (auto& member : m_members) {
        if (member.name == name) {
            *filter = member.filter.Get();
            (*filter)->AddRef();
            return S_OK;
        }
    }
    return VFW_E_NOT_FOUND;
}

std::vector<IBaseFilter*> FilterSet::Filters() const
{
    std::vector<IBaseFilter*> filters;
    filters.reserve(m_members.size());
    for (auto& member : m_members) {
        filters.push_back(member.filter.Get());
    }
    return filters;
}

std::vector<IBaseFilter*> FilterSet::DownstreamFirst() const
{
    std::vector<IBaseFilter*> ordered;
    std::vector<IBaseFilter*> left = Filters();
    const auto placed = [&ordered](IBaseFilter* filter) {
        return std::find(ordered.begin(), ordered.end(), filter) != ordered.end();
    };
    // A neighbour that is not a member of this set does not hold a filter back.
    const auto inGraph = [&left, &ordered](IBaseFilter* filter) {
        return std::find(left.begin(), left.end(), filter) != left.end() ||
            std::find(ordered.begin(), ordered.end(), filter) != ordered.end();
    };
    while (!left.empty()) {
        bool progress = false;
        for (auto it = left.begin(); it != left.end();) {
            bool ready = true;
            // A filter is ready once every member its outputs feed has been placed. Example:
            // source, decoder and renderer added in that order place the renderer in pass one, the
            // decoder in pass two and the source in pass three.
            for (auto& next : GraphWalker::Neighbours(*it, PINDIR_OUTPUT)) {
                // A filter connected to itself does not block its own placement.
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

HRESULT FilterSet::ConnectDirect(IPin* output, IPin* input, const AM_MEDIA_TYPE* type)
{
    PIN_DIRECTION direction = PINDIR_INPUT;
    // Refuses the call unless the first pin reports that it is an output pin.
    if (FAILED(output->QueryDirection(&direction)) || direction != PINDIR_OUTPUT) {
        return VFW_E_INVALID_DIRECTION;
    }
    return output->Connect(input, type);
}

HRESULT FilterSet::Connect(IPin* output, IPin* input)
{
    const HRESULT hr = ConnectDirect(output, input, nullptr);
    // Type refusals are reported as a failure to connect; any other result is returned as it is.
    if (hr == VFW_E_NO_ACCEPTABLE_TYPES || hr == VFW_E_TYPE_NOT_ACCEPTED) {
        return VFW_E_CANNOT_CONNECT;
    }
    return hr;
}
