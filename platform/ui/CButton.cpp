/*
 * Carries out CButton's calls through the CWnd message path. Check and click calls send button
 * messages to the control. A reflected WM_DRAWITEM goes to the virtual DrawItem. The default
 * handler answers dialog-code queries from the style kept in WindowRegistry, and BM_SETSTYLE
 * replaces only the button-type bits.
 */
#include "platform/ui/CButton.h"

#include "platform/ui/WindowRegistry.h"

void CButton::Click()
{
    SendMessage(BM_CLICK);
}

int CButton::GetCheck()
{
    return static_cast<int>(SendMessage(BM_GETCHECK));
}

void CButton::SetCheck(int check)
{
    SendMessage(BM_SETCHECK, static_cast<WPARAM>(check));
}

// Draws nothing; an owner-drawn button shows something only when a derived class overrides this.
void CButton::DrawItem(LPDRAWITEMSTRUCT) { }

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        *result = TRUE;
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, result);
}

LRESULT CButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE: {
        const WindowRecord* record = WindowRegistry::Find(m_hWnd);
        // A window that is missing from the registry counts as a plain push button, not the
        // default one.
        const bool isDefault = record && (record->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
        return DLGC_BUTTON | (isDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    }
    case BM_SETSTYLE:
        ModifyStyle(BS_TYPEMASK, static_cast<DWORD>(wParam) & BS_TYPEMASK, lParam ? SWP_FRAMECHANGED : 0);
        return 0;
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
