// The item list operations every list command ends with.
#include "src/ui/main/CMainDlg.h"

#include <cstring>

namespace {

void CopyPath(char (&target)[MAX_PATH], const char (&source)[MAX_PATH])
{
    std::memcpy(target, source, strnlen(source, MAX_PATH - 1) + 1);
    target[MAX_PATH - 1] = '\0';
}

// The list column may cut the name; the tip tells the whole path and the length to the
// millisecond.
void ShowItemTip(CListCtrl& list, int row, const MediaItem& item)
{
    list.SetItemTip(row, (std::string(item.path) + "\n" + ExactDurationText(item.duration)).c_str());
}

} // namespace

void CMainDlg::RefreshItemList()
{
    m_list.DeleteAllItems();
    for (int i = 0; i < m_items.count; ++i) {
        const MediaItem& item = m_items.items[static_cast<std::size_t>(i)];
        const int row = m_list.InsertItem(i, FileNameOf(item.path));
        m_list.SetItemText(row, 1, DurationText(item.duration).c_str());
        ShowItemTip(m_list, row, item);
    }
}

void CMainDlg::MirrorAudioTrack()
{
    m_audioTrack.count = m_items.count;
    for (int i = 0; i < m_items.count; ++i) {
        const MediaItem& item = m_items.items[static_cast<std::size_t>(i)];
        MediaItem& copy = m_audioTrack.items[static_cast<std::size_t>(i)];
        CopyPath(copy.path, item.path);
        copy.duration = item.duration;
    }
}

void CMainDlg::RemoveItem(int index)
{
    if (index < 0 || index >= m_items.count) {
        return;
    }
    for (int j = index; j < m_items.count - 1; ++j) {
        MediaItem& target = m_items.items[static_cast<std::size_t>(j)];
        const MediaItem& source = m_items.items[static_cast<std::size_t>(j + 1)];
        CopyPath(target.path, source.path);
        target.duration = source.duration;
        target.transitionEffect = source.transitionEffect;
        target.transitionDuration = source.transitionDuration;
    }
    --m_items.count;
}

void CMainDlg::UpdateItemRow(int row)
{
    if (row < 0 || row >= m_items.count) {
        return;
    }
    const MediaItem& item = m_items.items[static_cast<std::size_t>(row)];
    m_list.SetItemText(row, 0, FileNameOf(item.path));
    m_list.SetItemText(row, 1, DurationText(item.duration).c_str());
    ShowItemTip(m_list, row, item);
}

void CMainDlg::ShowRowsAfterMoveUp(int row)
{
    if (row < 1 || row >= m_items.count) {
        return;
    }
    const MediaItem& item = m_items.items[static_cast<std::size_t>(row)];
    m_list.DeleteItem(row - 1);
    const int inserted = m_list.InsertItem(row, FileNameOf(item.path));
    m_list.SetItemText(inserted, 1, DurationText(item.duration).c_str());
    ShowItemTip(m_list, inserted, item);
    m_list.SetFocus();
}

void CMainDlg::ShowRowsAfterMoveDown(int row)
{
    if (row < 0 || row + 1 >= m_items.count) {
        return;
    }
    const MediaItem& item = m_items.items[static_cast<std::size_t>(row)];
    m_list.DeleteItem(row + 1);
    const int inserted = m_list.InsertItem(row, FileNameOf(item.path));
    m_list.SetItemText(inserted, 1, DurationText(item.duration).c_str());
    ShowItemTip(m_list, inserted, item);
    m_list.SetFocus();
}
