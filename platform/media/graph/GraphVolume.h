// GraphVolume: the graph's level, passed on to each audio renderer in the graph when set.
// A part of the graph's COM object (see ComPart).
//
// Threads: any; the level is atomic and the members are read through MemberFilters.
#pragma once

#include "platform/com/ComPart.h"
#include "platform/media/GraphInterfaces.h"
#include "platform/media/graph/MemberFilters.h"

#include <atomic>

class GraphVolume final : public ComPart<IBasicAudio> {
public:
    GraphVolume(IUnknown& graph, MemberFilters& members) : ComPart(graph), m_members(members) { }

    HRESULT put_Volume(long volume) override;
    HRESULT get_Volume(long* volume) override;

private:
    MemberFilters& m_members;
    std::atomic<long> m_volume{0};
};
