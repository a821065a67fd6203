// Window messages and posting. PostMessageA may be called from any thread (graph threads post
// their event notifications to the main dialog this way); the message is delivered on the
// user-interface thread. A message posted to a window that is gone is dropped.
#pragma once

#include "platform/system/WinTypes.h"

inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUERYDRAGICON = 0x0037;
inline constexpr UINT WM_NOTIFY = 0x004E;
// wParam: the window clicked (or holding the focus); lParam: the screen point, -1 when the
// keyboard asked, so the window picks the place.
inline constexpr UINT WM_CONTEXTMENU = 0x007B;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_DROPFILES = 0x0233;
inline constexpr UINT WM_USER = 0x0400;

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Delivered at once. The user-interface thread only: other threads post (an assertion).
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL IsWindow(HWND window);
// Ends every modal loop of the user-interface thread, the innermost first, and any started
// afterwards at once, so the program ends whatever box or dialog is open.
void PostQuitMessage(int exitCode);
