// GraphVideoWindow: the graph's video window and video size. The program shows no pictures,
// so the window settings are only kept; with no video renderer in the graph, every call
// answers E_NOINTERFACE. A part of the graph's COM object (see ComPart).
//
// Threads: any; the settings are atomic and the members are read through MemberFilters.
#pragma once

#include "platform/com/ComPart.h"
#include "platform/media/GraphInterfaces.h"
#include "platform/media/graph/MemberFilters.h"

#include <atomic>

class GraphVideoWindow final : public ComPart<IVideoWindow, IBasicVideo> {
public:
    GraphVideoWindow(IUnknown& graph, MemberFilters& members) : ComPart(graph), m_members(members) { }

    // IVideoWindow
    HRESULT get_Visible(long* visible) override;
    HRESULT put_Visible(long visible) override;
    HRESULT put_Owner(OAHWND owner) override;
    HRESULT get_Owner(OAHWND* owner) override;
    HRESULT NotifyOwnerMessage(OAHWND window, long message, LONG_PTR wParam, LONG_PTR lParam) override;
    // IBasicVideo
    HRESULT GetVideoSize(long* width, long* height) override;

private:
    bool HasVideoRenderer();

    MemberFilters& m_members;
    std::atomic<long> m_visible{OAFALSE};
    std::atomic<OAHWND> m_owner{0};
};
