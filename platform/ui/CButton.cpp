#include "platform/ui/CButton.h"

int CButton::GetCheck() const
{
    return static_cast<int>(const_cast<CButton*>(this)->DefWindowProc(BM_GETCHECK, 0, 0));
}

void CButton::SetCheck(int check)
{
    DefWindowProc(BM_SETCHECK, static_cast<WPARAM>(check), 0);
}

void CButton::Click()
{
    SendMessage(BM_CLICK);
}
