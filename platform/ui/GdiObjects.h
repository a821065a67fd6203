// Fonts, brushes and system colours of the window system, made real with Qt fonts and the
// application palette. A font object keeps its logical description and the Qt font made from
// it. Objects from CreateFontIndirectA belong to the caller (DeleteObject or a CFont); stock
// objects belong to the platform and DeleteObject leaves them alone.
// Call on the user-interface thread only (fonts need the application).
#pragma once

#include "platform/ui/UiTypes.h"

struct GdiObject;
using HGDIOBJ = GdiObject*;
using HFONT = GdiObject*;
using HBRUSH = GdiObject*;

inline constexpr int LF_FACESIZE = 32;

struct LOGFONTA {
    LONG lfHeight;        // negative: character height in pixels; positive: cell height
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;        // 400 normal, 700 bold
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};

inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_BOLD = 700;

// Stock objects.
inline constexpr int NULL_BRUSH = 5;
inline constexpr int ANSI_VAR_FONT = 12;
inline constexpr int DEFAULT_GUI_FONT = 17;
// DEFAULT_GUI_FONT is the platform's 8-point sans-serif font, the font dialogs are laid out in;
// ANSI_VAR_FONT is the same family at its default size.
HGDIOBJ GetStockObject(int object);

HFONT CreateFontIndirectA(const LOGFONTA* description);
// Copies the object's description (a LOGFONTA for a font); returns the bytes copied, 0 when
// `size` is too small or the object is not a font.
int GetObjectA(HGDIOBJ object, int size, void* buffer);
BOOL DeleteObject(HGDIOBJ object);

// System colours, from the application palette.
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNTEXT = 18;
COLORREF GetSysColor(int index);

// Background modes of text drawing.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// Plays the desktop's alert sound for a message-box kind (MB_ICON...).
BOOL MessageBeep(UINT type);

// CFont: owns one font object and deletes it when it goes.
class CFont {
public:
    CFont() = default;
    ~CFont();
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    HFONT m_hObject = nullptr;

    operator HFONT() const { return m_hObject; }
    HFONT GetSafeHandle() const { return m_hObject; }
    BOOL CreateFontIndirect(const LOGFONTA* description);
    int GetLogFont(LOGFONTA* description) const;
    BOOL DeleteObject();
};
