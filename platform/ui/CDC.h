// CDC: a device context for painting, drawn with QPainter. Only the operations the program
// needs: icons, filled and framed rectangles, 3D frames, lines, text with the "&" prefix and
// word breaks, and memory contexts whose selected bitmap can be copied to another context.
// A context is valid only while its painter is (CPaintDC: during WM_PAINT; an owner-drawn
// control's context: during its DrawItem). A memory context paints into its selected bitmap.
// Call on the user-interface thread only.
#pragma once

#include "platform/ui/Fonts.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/UiTypes.h"

#include <memory>

class QImage;
class QPainter;
class CWnd;

inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
inline constexpr DWORD SRCCOPY = 0x00CC0020;

inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;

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

    // Drawing with brushes, pens and colours (CDCDrawing.cpp).
    void FillRect(const RECT* rect, HBRUSH brush);
    // A one-pixel frame just inside the rectangle.
    void FrameRect(const RECT* rect, HBRUSH brush);
    // A one-pixel 3D frame: top and left in one colour, bottom and right in the other.
    void Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight);
    void DrawFocusRect(const RECT* rect);
    POINT MoveTo(int x, int y);
    // A line in the selected pen from the current position up to (not including) x, y.
    BOOL LineTo(int x, int y);
    // Text state: the text colour, the background colour and mode, and the font selected with
    // SelectObject (the dialog font until one is selected).
    COLORREF SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const { return m_textColour; }
    COLORREF SetBkColor(COLORREF colour);
    int SetBkMode(int mode);
    int GetBkMode() const { return m_backMode; }
    // The size of `text` (its first `length` bytes) in the selected font; needs no painter.
    SIZE GetTextExtent(LPCSTR text, int length) const;
    // Text in the rectangle; "&x" underlines x unless DT_NOPREFIX ("&&" is one "&"). With
    // DT_WORDBREAK lines break between words to fit the width. DT_CALCRECT only measures: the
    // rectangle's right and bottom become those of the text. Returns the text's height.
    int DrawText(LPCSTR text, int count, RECT* rect, UINT format);

    // Memory contexts: compatible with `other` (its pixel density), painting into the bitmap
    // selected into it.
    BOOL CreateCompatibleDC(CDC* other);
    BOOL DeleteDC();
    // Selects a bitmap (memory contexts), pen, brush or font; returns the one of that kind
    // selected before.
    HGDIOBJ SelectObject(HGDIOBJ object);
    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, DWORD operation);

    QPainter* Painter() const { return m_painter; }
    // Device pixels per logical pixel of what this context paints on.
    double PixelRatio() const;
    // The pixels a memory context (or a client-area context) holds; null for a painter on a window.
    const QImage* Pixels() const;

protected:
    void SetPainter(QPainter* painter);
    void SetPixelRatio(double ratio) { m_pixelRatio = ratio; }
    // Takes a picture to read from (and paint on) as this context's own surface.
    void UsePixels(const QImage& pixels);

private:
    QPainter* m_painter = nullptr;
    std::unique_ptr<QPainter> m_ownPainter;
    std::unique_ptr<QImage> m_ownPixels;
    HGDIOBJ m_bitmap = nullptr;
    HGDIOBJ m_pen = nullptr;
    HGDIOBJ m_brush = nullptr;
    HGDIOBJ m_font = nullptr;
    bool m_memory = false;
    double m_pixelRatio = 1.0;
    COLORREF m_textColour = 0;
    COLORREF m_backColour = 0xFFFFFF;
    int m_backMode = OPAQUE;
    POINT m_position{0, 0};
};

// A context of a window's client area for reading: it holds what the window paints of itself
// (its background, without its controls), as BitBlt's source.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* window);
};

HBITMAP CreateCompatibleBitmap(CDC* context, int width, int height);
