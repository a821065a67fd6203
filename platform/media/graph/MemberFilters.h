// MemberFilters: how a part of the graph asks for the filters in the graph at this moment,
// without reaching into the graph's lock. The graph implements it; its parts hold a
// reference to it for their lifetime, which is the graph's. Any thread.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/media/FilterInterfaces.h"

#include <vector>

class MemberFilters {
public:
    // The members in the order of adding, each with a reference the caller holds.
    virtual std::vector<ComPtr<IBaseFilter>> MemberSnapshot() = 0;

protected:
    ~MemberFilters() = default;
};
