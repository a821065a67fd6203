// The main dialog's keys (F1 is Help): each reaches the same command as its button, so the checks and
// messages are the button's own.
#include "src/ui/main/CMainDlg.h"

#include "platform/ui/KeyCommands.h"
#include "src/res/ResourceIds.h"

namespace {

constexpr KeyCommand kMainKeyCommands[] = {
    {CommandKey::Delete, KeyModifier::None, IDC_DELETE_SELECTED},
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
