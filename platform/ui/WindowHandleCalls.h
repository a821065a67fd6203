// Calls on a window by its handle, for any window: a dialog, one of its controls, or a plain
// window of a registered class (WindowClass.h). A handle that names no window makes them fail
// (last error: invalid window handle). User-interface thread only.
#pragma once

#include "platform/ui/UiTypes.h"

using LPVOID = void*;

BOOL ShowWindow(HWND window, int command);
BOOL IsWindowVisible(HWND window);
BOOL UpdateWindow(HWND window);
BOOL SetForegroundWindow(HWND window);
// Returns the window that had the focus before.
HWND SetFocus(HWND window);
BOOL SetWindowTextA(HWND window, LPCSTR text);
int GetWindowTextA(HWND window, LPSTR buffer, int size);
// The window's frame in screen coordinates.
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);

inline constexpr UINT SPI_GETWORKAREA = 0x0030;
// SPI_GETWORKAREA: the primary screen without the desktop's panels, into the RECT at `data`.
BOOL SystemParametersInfoA(UINT action, UINT parameter, LPVOID data, UINT winIni);
