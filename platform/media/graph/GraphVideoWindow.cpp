/*
 * Answers the video window and size calls; each call first looks afresh for a video renderer among
 * the current members, so adding or removing one changes the answers at once. Settings are stored
 * here only and passed to no filter.
 */
#include "platform/media/graph/GraphVideoWindow.h"

#include "platform/media/MediaErrors.h"
#include "platform/media/RendererIds.h"

bool GraphVideoWindow::HasVideoRenderer()
{
    for (const auto& filter : m_members.MemberSnapshot()) {
        CLSID clsid{};
        // A member whose GetClassID fails is skipped.
        if (SUCCEEDED(filter->GetClassID(&clsid)) && clsid == CLSID_VideoRenderer) {
            return true;
        }
    }
    return false;
}

HRESULT GraphVideoWindow::get_Visible(long* visible)
{
    if (!visible) {
        return E_POINTER;
    }
    if (!HasVideoRenderer()) {
        return E_NOINTERFACE;
    }
    *visible = m_visible;
    return S_OK;
}

HRESULT GraphVideoWindow::put_Visible(long visible)
{
    if (!HasVideoRenderer()) {
        return E_NOINTERFACE;
    }
    // Any nonzero value is stored as OATRUE.
    m_visible = visible ? OATRUE : OAFALSE;
    return S_OK;
}

HRESULT GraphVideoWindow::put_Owner(OAHWND owner)
{
    if (!HasVideoRenderer()) {
        return E_NOINTERFACE;
    }
    m_owner = owner;
    return S_OK;
}

HRESULT GraphVideoWindow::get_Owner(OAHWND* owner)
{
    if (!owner) {
        return E_POINTER;
    }
    if (!HasVideoRenderer()) {
        return E_NOINTERFACE;
    }
    *owner = m_owner;
    return S_OK;
}

HRESULT GraphVideoWindow::NotifyOwnerMessage(OAHWND, long, LONG_PTR, LONG_PTR)
{
    // The message is not acted on; only the presence of a renderer decides the answer.
    return HasVideoRenderer() ? S_OK : E_NOINTERFACE;
}

HRESULT GraphVideoWindow::GetVideoSize(long* width, long* height)
{
    if (!width || !height) {
        return E_POINTER;
    }
    // With a renderer, `width` and `height` are left unset and VFW_E_NOT_CONNECTED is returned.
    return HasVideoRenderer() ? VFW_E_NOT_CONNECTED : E_NOINTERFACE;
}
