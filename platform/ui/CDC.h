// CDC: a device context for painting, drawn with QPainter. Only the operations the program
// needs: icons, filled rectangles, the window background. A context is valid only while its
// painter is (CPaintDC: during WM_PAINT). Call on the user-interface thread only.
#pragma once

#include "platform/ui/UiTypes.h"

class QPainter;

inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CXSMICON = 49;
inline constexpr int SM_CYSMICON = 50;
int GetSystemMetrics(int index);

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

    QPainter* Painter() const { return m_painter; }

protected:
    void SetPainter(QPainter* painter);

private:
    QPainter* m_painter = nullptr;
};
