// Reordering and deleting the selected items.
#include "src/ui/main/CMainDlg.h"

#include "platform/ui/MessageBox.h"

#include <algorithm>
#include <vector>

namespace {

// The selected rows in ascending order, taken before a command changes any row. Rows past the
// items (a list view out of step) are not items and are left out.
std::vector<int> SelectedRows(const CListCtrl& list, int itemCount)
{
    std::vector<int> rows;
    for (int row = list.GetNextItem(-1, LVNI_SELECTED); row != -1 && row < itemCount;
         row = list.GetNextItem(row, LVNI_SELECTED)) {
        rows.push_back(row);
    }
    return rows;
}

void AskForSelection()
{
    AfxMessageBox("Please select items!", MB_OK);
}

} // namespace

void CMainDlg::OnMoveUp()
{
    if (m_items.Count() < 2) {
        return;
    }
    const std::vector<int> selected = SelectedRows(m_list, m_items.Count());
    if (selected.empty()) {
        AskForSelection();
        return;
    }
    // Top-most first, so a run of selected rows moves as a block; one at the top stops them all.
    for (const int row : selected) {
        if (row == 0) {
            m_list.SetFocus();
            break;
        }
        // The whole item moves, so the values kept during a preview stay with their file.
        m_items.Swap(row - 1, row);
        ShowRowsAfterMoveUp(row);
    }
}

void CMainDlg::OnMoveDown()
{
    if (m_items.Count() < 2) {
        return;
    }
    std::vector<int> selected = SelectedRows(m_list, m_items.Count());
    if (selected.empty()) {
        AskForSelection();
        return;
    }
    // Bottom-most first, so a run of selected rows moves as a block; one at the bottom stops them all.
    std::reverse(selected.begin(), selected.end());
    for (const int row : selected) {
        if (row == m_items.Count() - 1) {
            m_list.SetFocus();
            break;
        }
        m_items.Swap(row, row + 1);
        ShowRowsAfterMoveDown(row);
    }
}

void CMainDlg::OnDeleteSelected()
{
    if (m_items.Count() == 0) {
        return;
    }
    const std::vector<int> selected = SelectedRows(m_list, m_items.Count());
    if (selected.empty()) {
        AskForSelection();
        return;
    }
    // Each removal shifts the later items up by one; the rows were numbered before any.
    int removed = 0;
    for (const int row : selected) {
        m_items.Remove(row - removed);
        ++removed;
    }
    RefreshItemList();
}

void CMainDlg::OnDeleteAll()
{
    m_items.Clear();
    RefreshItemList();
}
