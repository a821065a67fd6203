/*
 * Builds a MessageBoxRequest and hands it to the UiSeam installed at the time of the call, which
 * shows the box or answers it.
 */
#include "platform/ui/MessageBox.h"

#include "platform/ui/CWinApp.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/UiSeam.h"

#include <QApplication>

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    MessageBoxRequest request;
    // A handle that is not a live window gives no owner.
    request.owner = IsWindow(owner) ? owner : nullptr;
    request.text = text ? text : "";
    request.caption = caption ? caption : "Error";
    request.type = type;
    return UiSeam::Current().ShowMessageBox(request);
}

int AfxMessageBox(LPCSTR text, UINT type, UINT)
{
    const CWnd* mainWindow = AfxGetMainWnd();
    return MessageBoxA(mainWindow ? mainWindow->m_hWnd : nullptr, text, AfxGetAppName(), type);
}

BOOL MessageBeep(UINT)
{
    // The box kind is ignored; every call gives the same beep.
    QApplication::beep();
    return TRUE;
}
