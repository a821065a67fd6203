// CEdit: a single-line edit of a dialog template; changes reach the parent as WM_COMMAND with
// EN_CHANGE. Call on the user-interface thread only.
#pragma once

#include "platform/ui/CWnd.h"

class CEdit : public CWnd {
public:
    // At most `limit` bytes can be typed (0: no limit beyond the platform's).
    void SetLimitText(UINT limit);
    void SetSel(int start, int end);
};
