/*
 * Starts the measuring context with the font the window reports for WM_GETFONT.
 */
#include "platform/ui/CClientDC.h"

#include "platform/ui/CWnd.h"

CClientDC::CClientDC(CWnd* window)
{
    if (window) {
        SelectObject(reinterpret_cast<HFONT>(window->SendMessage(WM_GETFONT)));
    }
}
