// CComboBox: a drop-down list (unsorted) of a dialog template; a new selection by the user
// reaches the parent as WM_COMMAND with CBN_SELCHANGE. Call on the user-interface thread only.
#pragma once

#include "platform/ui/CWnd.h"

#include <string>

inline constexpr int CB_ERR = -1;

class CComboBox : public CWnd {
public:
    // Appends an item; returns its index.
    int AddString(LPCSTR text);
    void ResetContent();
    // -1 clears the selection; returns the index selected, CB_ERR when out of range.
    int SetCurSel(int index);
    int GetCurSel() const;
    int GetCount() const;
    std::string GetItemText(int index) const;
};
