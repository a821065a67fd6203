#include "platform/ui/CDC.h"

#include "platform/ui/IconHandle.h"
#include "platform/ui/IconPainting.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    default:
        return 0;
    }
}

CDC::CDC() : m_hDC(reinterpret_cast<HDC>(this)) {}

CDC::~CDC()
{
    DeleteDC();
}

CDC* CDC::FromHandle(HDC context)
{
    return reinterpret_cast<CDC*>(context);
}

void CDC::SetPainter(QPainter* painter)
{
    m_painter = painter;
    if (painter && painter->device()) {
        m_pixelRatio = painter->device()->devicePixelRatioF();
    }
}

BOOL CDC::DrawIcon(int x, int y, HICON icon)
{
    if (!m_painter || !icon) {
        return FALSE;
    }
    PaintIconPicture(*m_painter, *icon, QRect(x, y, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)));
    return TRUE;
}

void CDC::FillSolidRect(const RECT* rect, COLORREF colour)
{
    if (!m_painter || !rect) {
        return;
    }
    m_painter->fillRect(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top),
                        QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
}

void CDC::EraseBackground(const RECT* rect)
{
    if (!m_painter || !rect) {
        return;
    }
    m_painter->fillRect(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top),
                        QApplication::palette().color(QPalette::Window));
}
