/*
 * Forwards each handle call to the CWnd that the handle names, or to that object's Qt widget.
 * WindowOf looks the handle up and sets the last error to invalid window handle when nothing is
 * found. IsWindowVisible and GetWindowTextA look up with CWnd::FromHandle directly, so on an
 * unknown handle they fail without setting that error. SystemParametersInfoA needs no window and
 * reads the primary screen through Qt.
 */
#include "platform/ui/WindowHandleCalls.h"

#include "platform/system/FileApi.h"
#include "platform/ui/CWnd.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

constexpr DWORD kErrorInvalidWindowHandle = 1400;

CWnd* WindowOf(HWND window)
{
    CWnd* object = CWnd::FromHandle(window);
    if (!object) {
        SetLastError(kErrorInvalidWindowHandle);
    }
    return object;
}

QWidget* WidgetOf(HWND window)
{
    CWnd* object = WindowOf(window);
    return object ? object->Widget() : nullptr;
}

} // namespace

BOOL ShowWindow(HWND window, int command)
{
    CWnd* object = WindowOf(window);
    return object ? object->ShowWindow(command) : FALSE;
}

BOOL IsWindowVisible(HWND window)
{
    CWnd* object = CWnd::FromHandle(window);
    return object ? object->IsWindowVisible() : FALSE;
}

BOOL UpdateWindow(HWND window)
{
    CWnd* object = WindowOf(window);
    if (!object) {
        return FALSE;
    }
    object->UpdateWindow();
    return TRUE;
}

BOOL SetForegroundWindow(HWND window)
{
    QWidget* widget = WidgetOf(window);
    if (!widget) {
        return FALSE;
    }
    // Raising and activating act on the widget's top-level window, so a control handle brings its
    // whole dialog forward. A hidden window is left alone, yet the call still returns TRUE.
    QWidget* top = widget->window();
    if (top->isVisible()) {
        top->raise();
        top->activateWindow();
    }
    return TRUE;
}

HWND SetFocus(HWND window)
{
    // The focus holder is read before the focus moves. An unknown handle moves nothing but still
    // returns the previous holder.
    CWnd* previous = CWnd::GetFocus();
    if (CWnd* object = WindowOf(window)) {
        object->SetFocus();
    }
    return previous ? previous->m_hWnd : nullptr;
}

BOOL SetWindowTextA(HWND window, LPCSTR text)
{
    CWnd* object = WindowOf(window);
    if (!object) {
        return FALSE;
    }
    object->SetWindowTextA(text);
    return TRUE;
}

int GetWindowTextA(HWND window, LPSTR buffer, int size)
{
    CWnd* object = CWnd::FromHandle(window);
    if (!object) {
        // An unknown handle still leaves an empty string in any usable buffer.
        if (buffer && size > 0) {
            buffer[0] = '\0';
        }
        return 0;
    }
    return object->GetWindowTextA(buffer, size);
}

BOOL GetWindowRect(HWND window, RECT* rect)
{
    CWnd* object = WindowOf(window);
    // A null rect fails as well, but without setting a last error.
    if (!object || !rect) {
        return FALSE;
    }
    object->GetWindowRect(rect);
    return TRUE;
}

BOOL InvalidateRect(HWND window, const RECT*, BOOL erase)
{
    CWnd* object = WindowOf(window);
    if (!object) {
        return FALSE;
    }
    // The rectangle argument is not used, so the whole window is invalidated.
    object->Invalidate(erase);
    return TRUE;
}

BOOL SystemParametersInfoA(UINT action, UINT, LPVOID data, UINT)
{
    if (action != SPI_GETWORKAREA || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return FALSE;
    }
    const QRect area = screen->availableGeometry();
    *static_cast<RECT*>(data) = {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
    return TRUE;
}
