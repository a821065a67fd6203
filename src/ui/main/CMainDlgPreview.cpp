// The hidden Preview command: also posted by the preview window when it closes.
#include "src/ui/main/CMainDlg.h"

// Not built yet: starts or stops the preview.
void CMainDlg::OnPreview() {}
