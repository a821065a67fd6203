// Mouse cursors: the system's cursors by their ids and the cursor shown over a window.
// A window chooses its cursor while it handles WM_SETCURSOR: a handler that calls SetCursor
// and answers TRUE shows that cursor over the window; answering FALSE (the default) shows the
// ordinary one. Call on the user-interface thread only.
#pragma once

#include "platform/ui/UiTypes.h"

#include <cstdint>

using HCURSOR = HICON;

// A resource named by number, as the resource functions take it.
inline LPCSTR MAKEINTRESOURCEA(UINT id)
{
    return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(id)));
}
inline bool IS_INTRESOURCE(LPCSTR name)
{
    return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0;
}

inline const LPCSTR IDC_ARROW = MAKEINTRESOURCEA(32512);
inline const LPCSTR IDC_IBEAM = MAKEINTRESOURCEA(32513);
inline const LPCSTR IDC_WAIT = MAKEINTRESOURCEA(32514);
inline const LPCSTR IDC_CROSS = MAKEINTRESOURCEA(32515);
inline const LPCSTR IDC_HAND = MAKEINTRESOURCEA(32649);

// With no instance: a system cursor by its IDC_ id (shared). With the program's instance: the
// cursor resource of that number (shared). Null when there is none.
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
inline HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name)
{
    return LoadCursorA(instance, name);
}
// Shows `cursor` over the window under the mouse; returns the cursor shown before.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// Frees a cursor made by LoadImageA; shared cursors stay. TRUE for any cursor.
BOOL DestroyCursor(HCURSOR cursor);
BOOL DestroyIcon(HICON icon);
