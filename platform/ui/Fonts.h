// Fonts of the window system, made real with Qt fonts: a font object keeps its logical
// description and the Qt font made from it. A font from CreateFontIndirectA belongs to the
// caller (DeleteObject or a CFont); the stock fonts are shared and never deleted.
// Call on the user-interface thread only (fonts need the application).
#pragma once

#include "platform/ui/GdiObjects.h"

using HFONT = HGDIOBJ;

inline constexpr int LF_FACESIZE = 32;

struct LOGFONTA {
    LONG lfHeight; // negative: character height in pixels; positive: cell height
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight; // 400 normal, 700 bold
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

// Stock fonts (GetStockObject): DEFAULT_GUI_FONT is the platform's 8-point sans-serif font,
// the font dialogs are laid out in; ANSI_VAR_FONT is the same family at its default size.
inline constexpr int ANSI_VAR_FONT = 12;
inline constexpr int DEFAULT_GUI_FONT = 17;

HFONT CreateFontIndirectA(const LOGFONTA* description);
// Copies a font's description; returns the bytes copied, 0 when `size` is too small for a
// LOGFONTA or the object is not a font.
int GetObjectA(HGDIOBJ object, int size, void* buffer);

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
    BOOL DeleteObject();
};
