// Popup menus: a CMenu's items shown at a point of the screen, through the installed UiSeam, so
// tests choose from a script. Call on the user-interface thread only.
#pragma once

#include "platform/ui/UiTypes.h"

inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

// Shows `menu` with its top left corner at (x, y) on the screen until the user chooses or
// dismisses it. With TPM_RETURNCMD the result is the chosen item's id (0 when none was
// chosen); otherwise the choice is posted to `owner` as WM_COMMAND and the result is whether
// one was made. `reserved` and `rect` are not used.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);
