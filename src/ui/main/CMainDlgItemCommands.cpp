// Commands on single items: playing them, the first-frame thumbnail, the item property dialog.
#include "src/ui/main/CMainDlg.h"

#include "platform/system/TextConversion.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Shell.h"
#include "src/media/list/ReadableFile.h"
#include "src/res/ResourceIds.h"
#include "src/ui/dialogs/CItemPropertyDlg.h"

#include <string>

namespace {

// The system's own media player, at the root of the system's drive. Never there on Linux, so
// the desktop's opener plays the item, with whatever program the desktop chose for its kind.
constexpr char kSystemPlayerPath[] = "/Program Files/Windows Media Player/mplayer2.exe";

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

} // namespace

void CMainDlg::OnItemClick(NMHDR*, LRESULT*)
{
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0 || row >= m_items.Count() || !m_thumbnail) {
        return;
    }
    m_thumbnail->Load(m_items[row].path);
    m_thumbnail->Paint();
}

void CMainDlg::OnItemDoubleClick(NMHDR*, LRESULT*)
{
    OnPlayItems();
}

// Enter on a row plays, as a double click does.
void CMainDlg::OnItemReturn(NMHDR*, LRESULT*)
{
    OnPlayItems();
}

void CMainDlg::OnPlayItems()
{
    if (m_items.Empty()) {
        return;
    }
    int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0) {
        AfxMessageBox("Please select items!");
        return;
    }
    while (row >= 0 && row < m_items.Count()) {
        const int next = m_list.GetNextItem(row, LVNI_SELECTED);
        const char* path = m_items[row].path;
        if (!CanOpenForReading(path)) {
            // The name on the message's line: a line break in it shows as \x0A.
            MessageBoxA(nullptr, (DisplayText(path, ControlCharacters::Escape) + " does not exist!").c_str(), "Error",
                        MB_OK);
            return;
        }
        if (CanOpenForReading(kSystemPlayerPath)) {
            // Quoted, so a path with blanks stays one argument.
            WinExec((Quoted(kSystemPlayerPath) + " " + Quoted(path)).c_str(), SW_SHOW);
        } else {
            ShellExecuteA(m_hWnd, "open", path, nullptr, nullptr, SW_SHOWNORMAL);
        }
        row = next;
    }
}

void CMainDlg::OnChangeItem()
{
    if (m_items.Empty()) {
        return;
    }
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0 || row >= m_items.Count()) {
        AfxMessageBox("Please select an item!");
        return;
    }
    MediaItem& item = m_items[row];
    CItemPropertyDlg dialog(this);
    dialog.m_fileName = item.path;
    dialog.m_effect = item.transitionEffect;
    dialog.m_seconds = static_cast<int>(item.transitionDuration / kUnitsPerSecond);
    dialog.m_duration = item.duration;
    if (dialog.DoModal() != IDOK) {
        return;
    }
    // The dialog refused a name over the limit, so the path fits.
    if (!item.SetPath(dialog.m_fileName.c_str())) {
        return;
    }
    item.duration = dialog.m_duration;
    item.transitionEffect = dialog.m_effect;
    item.transitionDuration = static_cast<REFERENCE_TIME>(dialog.m_seconds) * kUnitsPerSecond;
    UpdateItemRow(row);
}

void CMainDlg::CreateThumbnail()
{
    m_thumbnail = std::make_unique<ThumbnailView>(GetDlgItem(IDC_THUMBNAIL));
}

void CMainDlg::PaintThumbnail()
{
    if (m_thumbnail) {
        m_thumbnail->Paint();
    }
}

void CMainDlg::ReleaseThumbnail()
{
    m_thumbnail.reset();
}
