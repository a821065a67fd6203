// Drawing objects: brushes, pens and bitmaps, the system colours and the stock objects.
// An object made by a Create function belongs to the caller until DeleteObject; stock objects
// and system-colour brushes are shared and never deleted. System colours follow the
// application's palette. Call on the user-interface thread only.
#pragma once

#include "platform/ui/UiTypes.h"

struct HGDIOBJ__;
using HGDIOBJ = HGDIOBJ__*;
using HBRUSH = HGDIOBJ;
using HPEN = HGDIOBJ;
using HBITMAP = HGDIOBJ;

inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_3DFACE = COLOR_BTNFACE;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT;
inline constexpr int COLOR_3DDKSHADOW = 21;
inline constexpr int COLOR_3DLIGHT = 22;
inline constexpr int COLOR_HOTLIGHT = 26;

inline constexpr int WHITE_BRUSH = 0;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;

inline constexpr int PS_SOLID = 0;

COLORREF GetSysColor(int index);
// A shared brush of the system colour; never deleted.
HBRUSH GetSysColorBrush(int index);
HGDIOBJ GetStockObject(int index);
HPEN CreatePen(int style, int width, COLORREF colour);
// Frees an object made by a Create function; shared objects are left alone (TRUE all the same).
BOOL DeleteObject(HGDIOBJ object);
