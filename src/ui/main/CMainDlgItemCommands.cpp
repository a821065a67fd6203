// Commands on single items: playing them, the first-frame thumbnail, the item property dialog.
#include "src/ui/main/CMainDlg.h"

// Not built yet: a click loads the first selected item's thumbnail, a double click plays the
// selected items, and the hidden change button opens the item property dialog.
void CMainDlg::OnItemClick(NMHDR*, LRESULT*) {}

void CMainDlg::OnItemDoubleClick(NMHDR*, LRESULT*) {}

void CMainDlg::OnChangeItem() {}

// The thumbnail view on the hidden static 1017: made at start, painted with the dialog,
// released when the dialog closes. Not built yet.
void CMainDlg::CreateThumbnail() {}

void CMainDlg::PaintThumbnail() {}

void CMainDlg::ReleaseThumbnail() {}
