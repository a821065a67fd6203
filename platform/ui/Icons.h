// Icons and cursors from the program's resources, and icon drawing with the disabled look.
// LoadImageA makes an icon or cursor of its own, freed with DestroyIcon or DestroyCursor
// (unless LR_SHARED asks for the shared one). Call on the user-interface thread only.
#pragma once

#include "platform/ui/Cursors.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/UiTypes.h"

inline constexpr UINT IMAGE_ICON = 1;
inline constexpr UINT IMAGE_CURSOR = 2;
inline constexpr UINT LR_DEFAULTCOLOR = 0x0000;
inline constexpr UINT LR_SHARED = 0x8000;

// Null when the instance has no such resource.
HICON LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags);

struct ICONINFO {
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;
    HBITMAP hbmColor;
};
// Icons have their hot spot in the middle. The two bitmaps belong to the caller.
BOOL GetIconInfo(HICON icon, ICONINFO* info);

inline constexpr UINT DST_ICON = 0x0003;
inline constexpr UINT DSS_NORMAL = 0x0000;
inline constexpr UINT DSS_DISABLED = 0x0020;
using DRAWSTATEPROC = BOOL (*)(HDC, LPARAM, WPARAM, int, int);

// Draws an icon (DST_ICON, the icon in `data`) at its own size with its top left at x, y,
// clipped to width x height when they are given. DSS_DISABLED draws the embossed grey look:
// the icon's shape in the highlight colour one pixel down and right, and in the shadow colour
// over it.
BOOL DrawStateA(HDC context, HBRUSH brush, DRAWSTATEPROC callback, LPARAM data, WPARAM dataSize, int x, int y,
                int width, int height, UINT flags);

// A new icon (freed with DestroyIcon) whose every visible pixel is `recolour` of the source's.
HICON CreateRecolouredIcon(HICON source, COLORREF (*recolour)(COLORREF colour));
