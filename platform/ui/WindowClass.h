// Plain windows with a procedure of their own, outside the dialog framework: a window class
// names a procedure, an icon, a cursor and a background; CreateWindowExA makes a real
// top-level window of that class, and every message to its handle reaches the procedure,
// which hands what it does not answer to DefWindowProcA. The window lives until
// DestroyWindow (the default answer to WM_CLOSE). The handle calls of WindowHandleCalls.h
// (ShowWindow, SetWindowTextA, ...) work on these windows and on dialogs alike.
// User-interface thread only (PostMessageA to such a window may come from any thread).
#pragma once

#include "platform/ui/Cursors.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/WindowHandleCalls.h"

using ATOM = WORD;
using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;

struct WNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
};

// What WM_NCCREATE and WM_CREATE carry in lParam.
struct CREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_NCCREATE = 0x0081;
inline constexpr UINT WM_NCDESTROY = 0x0082;

inline constexpr DWORD WS_OVERLAPPED = 0x00000000u;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000u;
inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

inline constexpr int GWLP_USERDATA = -21;

inline constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
inline constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;

// Returns 0 (last error ERROR_CLASS_ALREADY_EXISTS) when the name is taken. Names compare
// without regard to case.
ATOM RegisterClassExA(const WNDCLASSEXA* windowClass);
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);

// A top-level window; `parent` is its owner. The procedure receives WM_NCCREATE and WM_CREATE
// with a CREATESTRUCTA before this returns; FALSE to the first or -1 to the second refuses the
// window (null result). CW_USEDEFAULT for x or width leaves the placement to the system.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID parameter);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Sends WM_DESTROY and WM_NCDESTROY, then the window is gone.
BOOL DestroyWindow(HWND window);

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
LONG_PTR GetWindowLongPtrA(HWND window, int index);
int GetClassNameA(HWND window, LPSTR buffer, int size);
