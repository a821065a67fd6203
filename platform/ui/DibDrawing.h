// Device-independent bitmaps: a bitmap made from a 40-byte header and bottom-up pixel rows
// (24 or 32 bits a pixel, uncompressed), kept in the screen's format, and drawn through a
// device context. A bitmap belongs to whoever made it and is freed with DeleteObject (GdiObjects.h).
// Call on the user-interface thread only.
#pragma once

#include "platform/system/BitmapInfo.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/UiTypes.h"

class CDC;

inline constexpr DWORD CBM_INIT = 0x04;
inline constexpr UINT DIB_RGB_COLORS = 0;

// A bitmap of the header's size; with CBM_INIT its pixels come from `bits`, laid out as `info`
// says (usually the same header). Null when the format is not one of the above or the header
// does not describe a picture.
HBITMAP CreateDIBitmap(HDC context, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage);
// The colour of pixel x, y (from the top-left); CLR_INVALID outside the bitmap.
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
COLORREF GetBitmapPixel(HBITMAP bitmap, int x, int y);

// Copies the top-left width x height of `bitmap` to x, y of `context`.
BOOL DrawBitmap(CDC* context, int x, int y, int width, int height, HBITMAP bitmap);
