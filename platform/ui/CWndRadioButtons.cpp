// The radio-button helpers of CWnd, for a dialog whose ids of one group form a range.
#include "platform/ui/CWnd.h"

#include "platform/ui/UiTypes.h"

void CWnd::CheckRadioButton(int first, int last, int check)
{
    for (int id = first; id <= last; ++id) {
        if (CWnd* button = GetDlgItem(id)) {
            // Cleared first, so a group that allows only one checked button never holds two.
            if (id != check) {
                button->DefWindowProc(BM_SETCHECK, BST_UNCHECKED, 0);
            }
        }
    }
    if (check >= first && check <= last) {
        if (CWnd* button = GetDlgItem(check)) {
            button->DefWindowProc(BM_SETCHECK, BST_CHECKED, 0);
        }
    }
}

int CWnd::GetCheckedRadioButton(int first, int last) const
{
    for (int id = first; id <= last; ++id) {
        CWnd* button = GetDlgItem(id);
        if (button && button->DefWindowProc(BM_GETCHECK, 0, 0) == BST_CHECKED) {
            return id;
        }
    }
    return 0;
}
