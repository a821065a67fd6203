// CDC: a device context for painting, drawn with QPainter. Only the operations the program
// needs: icons, filled rectangles, the window background. A context is valid only while its
// painter is (CPaintDC: during WM_PAINT). Call on the user-interface thread only.
#pragma once

#include "platform/ui/Fonts.h"
#include "platform/ui/UiTypes.h"

class QPainter;

inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CXSMICON = 49;
inline constexpr int SM_CYSMICON = 50;
int GetSystemMetrics(int index);

// The extent of the first `length` bytes of `text` in the context's selected font.
BOOL GetTextExtentPoint32A(HDC context, LPCSTR text, int length, SIZE* size);

class CDC {
public:
    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC;
    HDC GetSafeHdc() const { return m_hDC; }
    static CDC* FromHandle(HDC context);

    // Draws the icon at its full size (SM_CXICON x SM_CYICON) with its top-left at x, y.
    BOOL DrawIcon(int x, int y, HICON icon);
    void FillSolidRect(const RECT* rect, COLORREF colour);
    // Fills with the window background of the palette.
    void EraseBackground(const RECT* rect);

    // Text state: the selected font (the dialog font until one is selected), the text colour
    // and the background mode. SelectObject returns the font selected before.
    HFONT SelectObject(HFONT font);
    COLORREF SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const { return m_textColor; }
    int SetBkMode(int mode);
    int GetBkMode() const { return m_bkMode; }
    // The size of `text` (its first `length` bytes) in the selected font; needs no painter.
    SIZE GetTextExtent(LPCSTR text, int length) const;

    QPainter* Painter() const { return m_painter; }

protected:
    void SetPainter(QPainter* painter);

private:
    QPainter* m_painter = nullptr;
    HFONT m_font = nullptr;
    COLORREF m_textColor = 0;
    int m_bkMode = OPAQUE;
};
