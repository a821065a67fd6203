// The process-wide window table behind HWND handles (platform-internal).
// Each live window has one record: its widget, the CWnd that receives its messages, its
// timers, system menu and drop state. Records are made when a window is created and removed
// when its widget is destroyed; handles are never reused, so a stale handle finds nothing.
// Everything but IsLive runs on the user-interface thread; IsLive may be asked from any thread.
#pragma once

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/UiTypes.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class CMenu;
struct HGDIOBJ__;
class CWnd;

struct WindowRecord {
    WindowRecord();
    ~WindowRecord();

    HWND handle = nullptr;
    QPointer<QWidget> widget;
    CWnd* target = nullptr;        // receives the window's messages
    std::unique_ptr<CWnd> wrapper; // the framework's own object for a template control
    HWND parent = nullptr;
    int controlId = 0;
    std::optional<ControlKind> kind; // empty for dialogs
    DWORD style = 0;
    std::map<UINT_PTR, std::unique_ptr<QTimer>> timers;
    std::unique_ptr<CMenu> systemMenu;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    HGDIOBJ__* font = nullptr; // set by WM_SETFONT, owned by the caller
};

class WindowRegistry {
public:
    // Registers `widget` under a new handle; the record goes when the widget is destroyed.
    static WindowRecord& Register(QWidget* widget, HWND parent);
    static WindowRecord* Find(HWND window);
    static WindowRecord* FindByWidget(const QWidget* widget);
    static HWND FindChild(HWND parent, int controlId);
    static bool IsLive(HWND window);
    static bool IsUserInterfaceThread();

    // Delivers a message at once to the window's receiver; 0 when the window is gone.
    static LRESULT Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    static void Unregister(HWND window);
};
