// The main dialog's keys (F1 is Help): each reaches the same command as its button, so the checks and
// messages are the button's own. Delete also keeps the user in the list, so Delete, Delete removes
// two rows and a slip never lands on another button.
#include "src/ui/main/CMainDlg.h"

#include "platform/ui/KeyCommands.h"
#include "src/res/ResourceIds.h"

#include <algorithm>

namespace {

constexpr KeyCommand kMainKeyCommands[] = {
    {CommandKey::Delete, KeyModifier::None, ID_DELETE_KEY},
    {CommandKey::Up, KeyModifier::Control, IDC_MOVE_UP},
    {CommandKey::Down, KeyModifier::Control, IDC_MOVE_DOWN},
    {CommandKey::LetterA, KeyModifier::Control, ID_SELECT_ALL},
    {CommandKey::Insert, KeyModifier::None, IDC_ADD},
    {CommandKey::LetterO, KeyModifier::Control, IDC_ADD},
    {CommandKey::F1, KeyModifier::None, ID_HELP},
};

} // namespace

void CMainDlg::InstallKeyCommands()
{
    ::InstallKeyCommands(*this, kMainKeyCommands);
}

void CMainDlg::OnSelectAll()
{
    for (int row = 0; row < m_list.GetItemCount(); ++row) {
        m_list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
}

void CMainDlg::OnDeleteKey()
{
    // The key stands for the button: a disabled or hidden one is not pressed.
    const CWnd* button = GetDlgItem(IDC_DELETE_SELECTED);
    if (button && (button->GetStyle() & (WS_DISABLED | WS_VISIBLE)) != WS_VISIBLE) {
        return;
    }
    int first = -1;
    for (int row = 0; row < m_list.GetItemCount() && first < 0; ++row) {
        if (m_list.GetItemState(row, LVIS_SELECTED) != 0) {
            first = row;
        }
    }
    OnDeleteSelected();
    const int rows = m_list.GetItemCount();
    if (first >= 0 && rows > 0) {
        const int next = std::min(first, rows - 1);
        m_list.SetItemState(next, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_list.EnsureVisible(next, FALSE);
    }
    m_list.SetFocus();
}
