// The list's row menu: a right click on a row, or the context-menu key in the list, offers the
// commands on the selected rows. Each item sends the command of its button or key, so the
// checks and messages are that command's own; an item is disabled where its command would
// refuse or change nothing. Elsewhere in the window the system menu's items are offered.
#include "src/ui/main/CMainDlg.h"

#include "platform/ui/CMenu.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/ResourceCatalog.h"
#include "src/res/ResourceIds.h"

namespace {

// The selection as the commands read it: first and last selected row, -1 when none.
struct Selection {
    int first = -1;
    int last = -1;
};

Selection SelectionOf(const CListCtrl& list, int itemCount)
{
    Selection selection;
    for (int row = list.GetNextItem(-1, LVNI_SELECTED); row != -1 && row < itemCount;
         row = list.GetNextItem(row, LVNI_SELECTED)) {
        if (selection.first < 0) {
            selection.first = row;
        }
        selection.last = row;
    }
    return selection;
}

UINT Enabled(bool enabled)
{
    return MF_STRING | (enabled ? 0 : MF_GRAYED);
}

} // namespace

LRESULT CMainDlg::OnContextMenu(WPARAM window, LPARAM position)
{
    if (reinterpret_cast<HWND>(window) != m_list.GetSafeHwnd()) {
        return Default();
    }
    const Selection selection = SelectionOf(m_list, m_items.Count());
    const bool selected = selection.first >= 0;
    // A command whose button the user could not press is not offered either.
    const auto buttonUsable = [this](int id) {
        const CWnd* button = GetDlgItem(id);
        return button && button->IsWindowEnabled();
    };

    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(Enabled(selected), ID_PLAY_ITEMS, "&Play\tEnter");
    menu.AppendMenu(Enabled(selected), IDC_CHANGE_ITEM, "P&roperties\u2026");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(Enabled(selected && selection.first > 0 && buttonUsable(IDC_MOVE_UP)), IDC_MOVE_UP,
                    "Move &up\tCtrl+Up");
    menu.AppendMenu(Enabled(selected && selection.last < m_items.Count() - 1 && buttonUsable(IDC_MOVE_DOWN)),
                    IDC_MOVE_DOWN, "Move &down\tCtrl+Down");
    menu.AppendMenu(Enabled(selected && buttonUsable(IDC_DELETE_SELECTED)), IDC_DELETE_SELECTED, "&Delete\tDel");
    char about[256];
    if (LoadStringA(AfxGetResourceHandle(), IDS_ABOUTBOX, about, sizeof about) > 0) {
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
    }

    POINT at{static_cast<short>(LOWORD(static_cast<DWORD>(position))),
             static_cast<short>(HIWORD(static_cast<DWORD>(position)))};
    if (position == static_cast<LPARAM>(-1)) {
        // From the keyboard: below the focused row, or the list's corner when there is none.
        RECT place{0, 0, 0, 0};
        const int focused = m_list.GetNextItem(-1, LVNI_FOCUSED);
        if (focused >= 0 && m_list.GetItemRect(focused, &place, LVIR_BOUNDS)) {
            at = {place.left + 8, place.bottom};
        } else {
            at = {8, 8};
        }
        m_list.ClientToScreen(&at);
    }
    const UINT chosen = static_cast<UINT>(TrackPopupMenu(
        menu.GetSafeHmenu(), TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, 0, m_hWnd, nullptr));
    if (chosen == IDM_ABOUTBOX) {
        SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
    } else if (chosen != 0) {
        const CWnd* button = GetDlgItem(static_cast<int>(chosen));
        SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), BN_CLICKED),
                    reinterpret_cast<LPARAM>(button ? button->GetSafeHwnd() : nullptr));
    }
    return 0;
}
