/*
 * Provides the CDC parts that paint icons and plain fills and measure text, together with fixed
 * system metrics and the HDC mapping. A handle is the object's own address, so FromHandle is a
 * cast back and is valid only for a live CDC. SetPainter sets the painter, takes the pixel ratio
 * of the painter's device and reapplies the selected font to it. Drawing calls return at once
 * while no painter is set.
 */
#include "platform/ui/CDC.h"

#include "platform/ui/FileNameText.h"
#include "platform/ui/FontHandle.h"
#include "platform/ui/IconHandle.h"
#include "platform/ui/IconPainting.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXICON:
    case SM_CYICON:
        // Icons are a fixed 32 by 32 logical pixels and small icons 16 by 16; any other index
        // gives 0.
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    default:
        return 0;
    }
}

CDC::CDC() : m_hDC(reinterpret_cast<HDC>(this)) { }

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
    if (painter && m_font) {
        painter->setFont(QtFontOf(m_font));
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
    // RECT's right and bottom are exclusive: left 2 and right 10 fill columns 2 to 9, a width of
    // 8.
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

SIZE CDC::GetTextExtent(LPCSTR text, int length) const
{
    const QFontMetrics metrics(QtFontOf(m_font));
    // A null text measures as empty, and a negative length means the text runs to its terminator.
    const std::string_view bytes = !text ? std::string_view()
        : length < 0                     ? std::string_view(text)
                                         : std::string_view(text, static_cast<std::size_t>(length));
    const QString value = ShownText(bytes);
    return SIZE{metrics.horizontalAdvance(value), metrics.height()};
}

BOOL GetTextExtentPoint32A(HDC context, LPCSTR text, int length, SIZE* size)
{
    const CDC* dc = CDC::FromHandle(context);
    // Unlike GetTextExtent, this call refuses a negative length.
    if (!dc || !size || length < 0) {
        return FALSE;
    }
    *size = dc->GetTextExtent(text, length);
    return TRUE;
}
