// CButton: a push button, radio button, check box or group box of a dialog template. Clicks reach the
// parent as WM_COMMAND with BN_CLICKED. A button with the BS_OWNERDRAW style is painted by
// its object: DrawItem receives each paint request (reflected WM_DRAWITEM). Call on the
// user-interface thread only.
#pragma once

#include "platform/ui/CWnd.h"

class CButton : public CWnd {
public:
    // Clicks the button as the user would (what BM_CLICK does).
    void Click();
    // A check box's or radio button's state: BST_CHECKED or BST_UNCHECKED.
    int GetCheck();
    void SetCheck(int check);

    virtual void DrawItem(LPDRAWITEMSTRUCT item);

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
