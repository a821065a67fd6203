// Adding items: the Open dialog of the Add button and files dropped on the dialog.
#include "ui/main/CMainDlg.h"

// Not built yet: the Open dialog, the duration probe of each file and the list update.
void CMainDlg::OnAdd() {}

// Not built yet: the dropped files are measured and appended. The framework frees the drop.
void CMainDlg::OnDropFiles(HDROP) {}
