// CButton: a push button, radio button or group box of a dialog template. Clicks reach the
// parent as WM_COMMAND with BN_CLICKED. Call on the user-interface thread only.
#pragma once

#include "platform/ui/CWnd.h"

class CButton : public CWnd {
public:
    int GetCheck() const;
    void SetCheck(int check);
    // Clicks the button as the user would (what BM_CLICK does).
    void Click();
};
