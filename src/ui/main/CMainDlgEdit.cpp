// Reordering and deleting the selected items.
#include "ui/main/CMainDlg.h"

// Not built yet: each command walks the list view's selection and ends with MirrorAudioTrack.
void CMainDlg::OnMoveUp() {}

void CMainDlg::OnMoveDown() {}

void CMainDlg::OnDeleteSelected() {}

void CMainDlg::OnDeleteAll() {}
