// CWnd: the program's object for one window, a dialog or one of its controls, made real by a
// Qt widget. The handle (m_hWnd) names the window in the process-wide window table; messages
// sent or posted to the handle reach the object's WindowProc, which looks the message up in the
// message map (MessageMap.h) and falls back to DefWindowProc.
// Ownership: a dialog's CWnd owns its top-level widget; a control's widget belongs to its
// dialog. A control object bound to a template control (DDX_Control, SubclassDlgItem) only
// refers to it; when the window goes, the object's m_hWnd becomes null and calls do nothing.
// Every member runs on the user-interface thread; only PostMessage may be called from others.
#pragma once

#include "platform/ui/ControlMessages.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Shell.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/WindowMessages.h"

#include <memory>
#include <string>

class CMenu;
class QWidget;

class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;

    HWND GetSafeHwnd() const { return m_hWnd; }
    // The object that receives the messages of `window`, or null when there is none.
    static CWnd* FromHandle(HWND window);
    // The window that has the keyboard focus, or null.
    static CWnd* GetFocus();

    // Makes this object the receiver of an existing window's messages.
    BOOL Attach(HWND window);
    HWND Detach();
    // Binds this object to control `id` of `parent`; PreSubclassWindow runs once it is bound.
    BOOL SubclassDlgItem(UINT id, CWnd* parent);

    CWnd* GetDlgItem(int id) const;
    // Radio buttons `first` to `last` (ids, inclusive): checks `check` and clears the others
    // (CWndRadioButtons.cpp); the checked one's id, 0 when none is.
    void CheckRadioButton(int first, int last, int check);
    int GetCheckedRadioButton(int first, int last) const;
    int GetDlgCtrlID() const;
    CWnd* GetParent() const;

    void SetWindowTextA(LPCSTR text);
    void SetWindowText(LPCSTR text) { SetWindowTextA(text); }
    // Copies at most size - 1 bytes and a terminator; returns the bytes copied.
    int GetWindowTextA(LPSTR buffer, int size) const;
    int GetWindowText(LPSTR buffer, int size) const { return GetWindowTextA(buffer, size); }
    void GetWindowText(std::string& text) const;
    void SetDlgItemTextA(int id, LPCSTR text);
    void SetDlgItemText(int id, LPCSTR text) { SetDlgItemTextA(id, text); }
    UINT GetDlgItemTextA(int id, LPSTR buffer, int size) const;
    UINT GetDlgItemText(int id, LPSTR buffer, int size) const { return GetDlgItemTextA(id, buffer, size); }

    // Returns whether the window was visible before.
    BOOL ShowWindow(int command);
    // Returns whether the window was disabled before.
    BOOL EnableWindow(BOOL enable = TRUE);
    // Visible itself and all its parents, as on the original platform.
    BOOL IsWindowVisible() const;
    BOOL IsWindowEnabled() const;
    BOOL IsIconic() const;
    // WS_VISIBLE (the window's own flag), WS_DISABLED and the template style of a control.
    DWORD GetStyle() const;
    // Returns the window that had the focus before.
    CWnd* SetFocus();
    HICON SetIcon(HICON icon, BOOL bigIcon);
    HICON GetIcon(BOOL bigIcon) const;

    void GetClientRect(RECT* rect) const;
    // The window's rectangle in its parent's client coordinates (for a top-level window, the
    // client area at 0, 0).
    void GetWindowRectInParent(RECT* rect) const;
    // The window's rectangle on the screen, a top-level window's with its frame.
    void GetWindowRect(RECT* rect) const;
    void ScreenToClient(POINT* point) const;
    void ScreenToClient(RECT* rect) const;
    void ClientToScreen(POINT* point) const;
    void ClientToScreen(RECT* rect) const;
    // Changes the style bits of a control (owner drawing, notify); SWP_FRAMECHANGED repaints.
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    // The next (or previous) enabled, visible tab stop of this dialog after `control`,
    // wrapping around; `control` itself when it is the only one, null when there is none.
    CWnd* GetNextDlgTabItem(CWnd* control, BOOL previous = FALSE) const;
    void Invalidate(BOOL erase = TRUE);
    // Repaints `rect` (client coordinates; null: all). A child's rectangle may reach past its
    // edges: that part is repainted in the parent, so nothing stale stays around the control.
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
    // Moves and sizes the window (x, y in the parent's client coordinates); SWP_NOMOVE and
    // SWP_NOSIZE keep the position or the size. Stacking order is not changed by this platform.
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags);

    void UpdateWindow();
    virtual BOOL DestroyWindow();

    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // Starts or restarts timer `id`; WM_TIMER with the id arrives every `elapse` ms until
    // KillTimer. Returns the id, 0 on failure.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, void* procedure = nullptr);
    BOOL KillTimer(UINT_PTR id);

    // Dropped local files arrive as WM_DROPFILES (Shell.h reads the drop).
    void DragAcceptFiles(BOOL accept = TRUE);
    // The window's menu of system commands. Appended items are offered in the window's context
    // menu (the window manager owns the title bar's menu) and arrive as WM_SYSCOMMAND.
    CMenu* GetSystemMenu(BOOL revert);

    int MessageBox(LPCSTR text, LPCSTR caption = nullptr, UINT type = 0);
    // Asks the application's help engine; shows "Failed to launch help." when it refuses.
    void WinHelp(ULONG_PTR data, UINT command = HELP_CONTEXT);

    // Message handling: a notification from a child control is first offered to the child
    // (OnChildNotify), then the map, then DefWindowProc.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual const MessageMap* GetMessageMap() const;
    // Runs when a template control is bound to this object (SubclassDlgItem, DDX_Control).
    virtual void PreSubclassWindow();
    // Sees each mouse message of this window, and of its controls, before it is handled;
    // may rewrite it. TRUE drops the message.
    virtual BOOL PreTranslateMessage(MSG* message);
    // A notification this control sent its parent, offered back to the control's own map as
    // WM_REFLECT_BASE + message. TRUE: handled here, with `result` as the parent's answer.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // The default handling of the message being handled now.
    LRESULT Default();

    // Platform side: the widget behind the handle, null when the window is gone.
    QWidget* Widget() const;

protected:
    // Default handling, for handlers that end with "then the default".
    void OnClose();
    void OnDestroy();
    void OnPaint();
    void OnTimer(UINT_PTR id);
    void OnSysCommand(UINT command, LPARAM position);
    void OnDropFiles(HDROP drop);

    // Takes ownership of a top-level widget this object created; registers it under a new
    // handle that this object receives. `owner` is the window it belongs to (may be null).
    void AttachOwnedWidget(std::unique_ptr<QWidget> widget, HWND owner);
    // Deletes the owned widget (its controls go with it) without sending WM_DESTROY.
    void DeleteOwnedWidget();

private:
    std::unique_ptr<QWidget> m_ownedWidget;
};
