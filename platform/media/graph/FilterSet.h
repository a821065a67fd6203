// FilterSet: the graph's membership and connections. It holds a reference to every filter
// added under a name unique in the graph (the order of adding kept), tells each filter the
// graph it joined and left, connects and disconnects pins, and orders the filters from the
// renderers upstream for state changes.
//
// Threads: none of its own and no lock; the graph calls it under the graph's lock from the
// thread building or controlling the graph.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/media/GraphInterfaces.h"

#include <string>
#include <vector>

class FilterSet {
public:
    FilterSet() = default;
    FilterSet(const FilterSet&) = delete;
    FilterSet& operator=(const FilterSet&) = delete;

    // Adds `filter` under `name`, made unique, as a member of `graph`; E_INVALIDARG when it
    // is in the set already, the filter's own failure when it refuses to join.
    HRESULT Add(IFilterGraph* graph, IBaseFilter* filter, LPCWSTR name);
    bool Contains(IBaseFilter* filter) const;
    // Disconnects the member's pins, tells it it left and lets go of it.
    void Remove(IBaseFilter* filter);
    // Disconnects every member, then tells every member it left: the set is empty after.
    void RemoveAll();
    // The member named `name` with a reference for the caller, or VFW_E_NOT_FOUND.
    HRESULT FindByName(LPCWSTR name, IBaseFilter** filter) const;

    // The members in the order of adding.
    std::vector<IBaseFilter*> Filters() const;
    // The members ordered so that each filter comes before every filter upstream of it.
    std::vector<IBaseFilter*> DownstreamFirst() const;

    // Connects an output pin to an input pin, with `type` or any type they agree on.
    static HRESULT ConnectDirect(IPin* output, IPin* input, const AM_MEDIA_TYPE* type);
    // As ConnectDirect with any type, failing with VFW_E_CANNOT_CONNECT when none fits.
    static HRESULT Connect(IPin* output, IPin* input);

private:
    struct Member {
        ComPtr<IBaseFilter> filter;
        std::wstring name;
    };

    std::vector<Member>::const_iterator Find(IBaseFilter* filter) const;
    std::wstring UniqueName(LPCWSTR wanted) const;
    static void DisconnectPins(IBaseFilter* filter);

    std::vector<Member> m_members;
};
