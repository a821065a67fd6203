/*
 * Connects a source through an optional intermediate filter into a sink, and searches a filter,
 * its pins and then the filters upstream and downstream of it for an interface. The
 * anonymous-namespace helpers find pins through GraphWalker: the first free pin of a direction,
 * the output a source names, a type check and a breadth-first search. SetFiltergraph must be
 * called first and only once; until then RenderStream returns E_UNEXPECTED. If the second link of
 * RenderStream fails, the first is undone so the graph is not left half connected.
 */
#include "platform/media/filters/CaptureGraphBuilder.h"

#include "platform/com/ComRuntime.h"
#include "platform/media/MediaClasses.h"
#include "platform/media/MediaErrors.h"
#include "platform/media/graph/GraphWalker.h"
#include "platform/system/FaultPoints.h"

#include <algorithm>
#include <deque>
#include <vector>

namespace {

// The first pin of `filter` in `direction` that is not connected yet.
ComPtr<IPin> FreePin(IBaseFilter* filter, PIN_DIRECTION direction)
{
    // Pins are tried in GraphWalker's order, so of two free pins the first listed wins; nullptr
    // when every pin of that direction is connected or there is none.
    for (auto& pin : GraphWalker::Pins(filter, direction)) {
        if (!GraphWalker::IsConnected(pin.Get())) {
            return pin;
        }
    }
    return nullptr;
}

// The output pin `source` names: the pin itself, or the first free output of a filter.
ComPtr<IPin> SourcePin(IUnknown* source)
{
    ComPtr<IPin> pin;
    // A pin passed directly must be an output; an input pin gives nullptr and is not replaced by a
    // free output of its filter.
    if (SUCCEEDED(source->QueryInterface(IidOf<IPin>(), reinterpret_cast<void**>(&pin)))) {
        PIN_DIRECTION direction = PINDIR_INPUT;
        if (FAILED(pin->QueryDirection(&direction)) || direction != PINDIR_OUTPUT) {
            return nullptr;
        }
        return pin;
    }
    ComPtr<IBaseFilter> filter;
    if (SUCCEEDED(source->QueryInterface(IidOf<IBaseFilter>(), reinterpret_cast<void**>(&filter)))) {
        return FreePin(filter.Get(), PINDIR_OUTPUT);
    }
    return nullptr;
}

bool MatchesType(IPin* pin, const GUID* type)
{
    // A null type or GUID_NULL accepts any pin, connected or not; any other type needs a
    // connection whose major type equals it.
    if (!type || *type == GUID_NULL) {
        return true;
    }
    AM_MEDIA_TYPE connected{};
    // An unconnected pin has no connection type, so it never matches a specific type.
    if (FAILED(pin->ConnectionMediaType(&connected))) {
        return false;
    }
    const bool matches = connected.majortype == *type;
    FreeMediaType(connected);
    return matches;
}

bool Query(IUnknown* object, REFIID iid, void** result)
{
    return SUCCEEDED(object->QueryInterface(iid, result));
}

// Breadth first from `filter` through its pins of `direction` (inputs: upstream, outputs:
// downstream): each neighbouring pin, then its filter, then the next step out.
bool SearchAround(IBaseFilter* filter, PIN_DIRECTION direction, const GUID* type, REFIID iid, void** object)
{
    // The start filter is marked visited from the outset, so a path that loops back to it is not
    // searched again; the start filter itself is never queried here.
    std::vector<IBaseFilter*> visited{filter};
    std::deque<ComPtr<IBaseFilter>> pending{ComPtr<IBaseFilter>(filter)};
    while (!pending.empty()) {
        ComPtr<IBaseFilter> current = pending.front();
        pending.pop_front();
        for (auto& own : GraphWalker::Pins(current.Get(), direction)) {
            ComPtr<IPin> neighbour = GraphWalker::PeerOf(own.Get());
            if (!neighbour || !MatchesType(neighbour.Get(), type)) {
                continue;
            }
            // The neighbouring pin is asked before its filter. A filter reached by several pins is
            // asked only once, because it is added to visited right after.
            if (Query(neighbour.Get(), iid, object)) {
                return true;
            }
            ComPtr<IBaseFilter> owner = GraphWalker::FilterOf(neighbour.Get());
            // Skipping filters already seen is also what ends the search when the graph has a
            // cycle.
            if (!owner || std::find(visited.begin(), visited.end(), owner.Get()) != visited.end()) {
                continue;
            }
            if (Query(owner.Get(), iid, object)) {
                return true;
            }
            visited.push_back(owner.Get());
            pending.push_back(owner);
        }
    }
    return false;
}

} // namespace

HRESULT CaptureGraphBuilder::SetFiltergraph(IGraphBuilder* graph)
{
    RETURN_ON_FAULT("ICaptureGraphBuilder2::SetFiltergraph");
    if (!graph) {
        return E_POINTER;
    }
    // A second call fails even when it passes the same graph.
    if (m_graph) {
        return E_UNEXPECTED;
    }
    m_graph = ComPtr<IGraphBuilder>(graph);
    return S_OK;
}

HRESULT CaptureGraphBuilder::GetFiltergraph(IGraphBuilder** graph)
{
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

// The category and type arguments are not used; only the source, intermediate and sink decide the
// links.
HRESULT CaptureGraphBuilder::RenderStream(const GUID*, const GUID*, IUnknown* source, IBaseFilter* intermediate,
                                          IBaseFilter* sink)
{
    RETURN_ON_FAULT("ICaptureGraphBuilder2::RenderStream");
    if (!source) {
        return E_POINTER;
    }
    if (!m_graph) {
        return E_UNEXPECTED;
    }
    if (!intermediate && !sink) {
        return E_INVALIDARG;
    }
    ComPtr<IPin> from = SourcePin(source);
    if (!from) {
        return VFW_E_NOT_FOUND;
    }
    // Refusing an already connected output here means nothing in the graph has changed yet.
    if (GraphWalker::IsConnected(from.Get())) {
        return VFW_E_ALREADY_CONNECTED;
    }
    ComPtr<IPin> firstInput;
    if (intermediate) {
        firstInput = FreePin(intermediate, PINDIR_INPUT);
        if (!firstInput) {
            return VFW_E_NOT_FOUND;
        }
        if (const HRESULT hr = m_graph->Connect(from.Get(), firstInput.Get()); FAILED(hr)) {
            return hr;
        }
        if (!sink) {
            return S_OK;
        }
        // May be nullptr if the intermediate has no free output; the check on the next connect
        // turns that into VFW_E_NOT_FOUND and the undo below.
        from = FreePin(intermediate, PINDIR_OUTPUT);
    }
    ComPtr<IPin> sinkInput = FreePin(sink, PINDIR_INPUT);
    HRESULT hr = from && sinkInput ? m_graph->Connect(from.Get(), sinkInput.Get()) : VFW_E_NOT_FOUND;
    // Only the source-to-intermediate link can need undoing; without an intermediate, firstInput
    // stays null and nothing was connected.
    if (FAILED(hr) && firstInput) {
        // Leave the graph as it was found rather than half connected.
        if (auto upstream = GraphWalker::PeerOf(firstInput.Get())) {
            m_graph->Disconnect(upstream.Get());
        }
        m_graph->Disconnect(firstInput.Get());
    }
    return hr;
}

HRESULT CaptureGraphBuilder::FindInterface(const GUID* category, const GUID* type, IBaseFilter* filter, REFIID iid,
                                           void** object)
{
    RETURN_ON_FAULT("ICaptureGraphBuilder2::FindInterface");
    if (!object) {
        return E_POINTER;
    }
    *object = nullptr;
    if (!filter) {
        return E_POINTER;
    }
    // Order of the search: the filter, then its own pins, then upstream, then downstream. With
    // LOOK_UPSTREAM_ONLY only the upstream search runs.
    const bool upstreamOnly = category && *category == LOOK_UPSTREAM_ONLY;
    if (!upstreamOnly) {
        if (Query(filter, iid, object)) {
            return S_OK;
        }
        // Pins of both directions are asked. With a specific type, only connected pins of that
        // major type qualify.
        for (auto& pin : GraphWalker::Pins(filter)) {
            if (MatchesType(pin.Get(), type) && Query(pin.Get(), iid, object)) {
                return S_OK;
            }
        }
    }
    if (SearchAround(filter, PINDIR_INPUT, type, iid, object)) {
        return S_OK;
    }
    if (!upstreamOnly && SearchAround(filter, PINDIR_OUTPUT, type, iid, object)) {
        return S_OK;
    }
    return E_NOINTERFACE;
}
