// The item list operations every list command ends with.
#include "src/ui/main/CMainDlg.h"

#include "src/res/ResourceIds.h"

#include <cstdio>

namespace {

// The list column may cut the name; the tip tells the whole path and the length to the
// millisecond.
void ShowItemTip(CListCtrl& list, int row, const MediaItem& item)
{
    list.SetItemTip(row, (std::string(item.path) + "\n" + ExactDurationText(item.duration)).c_str());
}

// Left of the lower button row, under the list (dialog units).
constexpr RECT kSummaryArea{7, 150, 74, 166};

// "1 file" or "12 files", then the whole seconds of the total as h:mm:ss or m:ss.
std::string SummaryText(const MediaItemList& items)
{
    const long long seconds = items.TotalDuration() / kUnitsPerSecond;
    char length[32];
    if (seconds >= 3600) {
        std::snprintf(length, sizeof length, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    } else {
        std::snprintf(length, sizeof length, "%lld:%02lld", seconds / 60, seconds % 60);
    }
    const std::string count = std::to_string(items.Count()) + (items.Count() == 1 ? " file" : " files");
    return count + "\nTotal " + length;
}

} // namespace

void CMainDlg::CreateListSummary()
{
    RECT area = kSummaryArea;
    MapDialogRect(&area);
    if (m_listSummary.Create("", WS_CHILD | WS_VISIBLE, area, this, IDC_LIST_SUMMARY)) {
        ShowListSummary();
    }
}

void CMainDlg::ShowListSummary()
{
    m_listSummary.SetWindowTextA(SummaryText(m_items).c_str());
}

void CMainDlg::RefreshItemList()
{
    m_list.DeleteAllItems();
    for (int i = 0; i < m_items.Count(); ++i) {
        const MediaItem& item = m_items[i];
        const int row = m_list.InsertItem(i, FileNameOf(item.path));
        m_list.SetItemText(row, 1, DurationText(item.duration).c_str());
        ShowItemTip(m_list, row, item);
    }
    ShowListSummary();
}

void CMainDlg::UpdateItemRow(int row)
{
    if (row < 0 || row >= m_items.Count()) {
        return;
    }
    const MediaItem& item = m_items[row];
    m_list.SetItemText(row, 0, FileNameOf(item.path));
    m_list.SetItemText(row, 1, DurationText(item.duration).c_str());
    ShowItemTip(m_list, row, item);
    ShowListSummary();
}

void CMainDlg::ShowRowsAfterMoveUp(int row)
{
    if (row < 1 || row >= m_items.Count()) {
        return;
    }
    const MediaItem& item = m_items[row];
    m_list.DeleteItem(row - 1);
    const int inserted = m_list.InsertItem(row, FileNameOf(item.path));
    m_list.SetItemText(inserted, 1, DurationText(item.duration).c_str());
    ShowItemTip(m_list, inserted, item);
    KeepMovedRowInView(row - 1);
    m_list.SetFocus();
}

void CMainDlg::ShowRowsAfterMoveDown(int row)
{
    if (row < 0 || row + 1 >= m_items.Count()) {
        return;
    }
    const MediaItem& item = m_items[row];
    m_list.DeleteItem(row + 1);
    const int inserted = m_list.InsertItem(row, FileNameOf(item.path));
    m_list.SetItemText(inserted, 1, DurationText(item.duration).c_str());
    ShowItemTip(m_list, inserted, item);
    KeepMovedRowInView(row + 1);
    m_list.SetFocus();
}

// The moved item keeps the list's focus mark and stays in view, so a keyboard user sees where
// it went and moves it on from there.
void CMainDlg::KeepMovedRowInView(int row)
{
    m_list.SetItemState(row, LVIS_FOCUSED, LVIS_FOCUSED);
    m_list.EnsureVisible(row, FALSE);
}
