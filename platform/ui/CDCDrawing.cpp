// The drawing operations of CDC beyond icons and plain fills, and memory contexts.
#include "platform/ui/CDC.h"

#include "platform/ui/FileNameText.h"
#include "platform/ui/FontHandle.h"

#include "platform/ui/CWnd.h"
#include "platform/ui/GdiObject.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

// Converts the exclusive right and bottom into a size: {2, 3, 10, 8} becomes x 2, y 3, width 8,
// height 5.
QRect QRectOf(const RECT* rect)
{
    return QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
}

// The text without its prefix marks, and where the underlined character is (-1 for none).
QString WithoutPrefix(const QString& source, bool prefixes, int& underline)
{
    // Only the first marked character is underlined, and a lone "&" at the very end is dropped.
    // For example, "&&Save &As" becomes "&Save As" with underline 6, the "A".
    underline = -1;
    if (!prefixes) {
        return source;
    }
    QString plain;
    for (qsizetype i = 0; i < source.size(); ++i) {
        if (source[i] == u'&' && i + 1 < source.size()) {
            ++i;
            if (source[i] != u'&' && underline < 0) {
                underline = static_cast<int>(plain.size());
            }
        } else if (source[i] == u'&') {
            continue;
        }
        plain.append(source[i]);
    }
    return plain;
}

// A line of the plain text, given by its start index and character count in that text.
struct TextLine {
    int start;
    int length;
};

// Greedy breaks between words; a word wider than the width keeps a line of its own.
std::vector<TextLine> BreakLines(const QString& text, const QFontMetrics& metrics, int width, bool wordBreak,
                                 bool singleLine)
{
    std::vector<TextLine> lines;
    const int size = static_cast<int>(text.size());
    int paragraphStart = 0;
    // The "<=" bound means empty text still yields one empty line, and a text that ends in a
    // newline gets a final empty line: "a\n" gives {0,1} and {2,0}.
    while (paragraphStart <= size) {
        // With a single line, newlines do not break the text, so the whole text is one paragraph.
        int paragraphEnd = singleLine ? size : static_cast<int>(text.indexOf(u'\n', paragraphStart));
        if (paragraphEnd < 0) {
            paragraphEnd = size;
        }
        int lineStart = paragraphStart;
        while (true) {
            int lineEnd = paragraphEnd;
            if (wordBreak && !singleLine) {
                // fit is the end of the last word that still fits. The first word is always taken,
                // because the width test runs only once fit has moved past lineStart.
                int fit = lineStart;
                int position = lineStart;
                while (position < paragraphEnd) {
                    int wordEnd = static_cast<int>(text.indexOf(u' ', position));
                    if (wordEnd < 0 || wordEnd > paragraphEnd) {
                        wordEnd = paragraphEnd;
                    }
                    // Suppose "one two" fits the width but "one two three" does not. Then fit goes
                    // 3, then 7, the loop stops at "three", and the line is "one two".
                    if (fit > lineStart &&
                        metrics.horizontalAdvance(text.mid(lineStart, wordEnd - lineStart)) > width) {
                        break;
                    }
                    fit = wordEnd;
                    position = wordEnd + 1;
                }
                lineEnd = std::max(fit, lineStart);
            }
            lines.push_back({lineStart, lineEnd - lineStart});
            if (lineEnd >= paragraphEnd) {
                break;
            }
            // The break falls before the space, so the spaces are skipped here and the next line
            // does not start with them.
            lineStart = lineEnd;
            while (lineStart < paragraphEnd && text[lineStart] == u' ') {
                ++lineStart;
            }
        }
        paragraphStart = paragraphEnd + 1;
    }
    return lines;
}

} // namespace

void CDC::FillRect(const RECT* rect, HBRUSH brush)
{
    // A hollow brush paints nothing.
    if (!m_painter || !rect || !brush || brush->IsHollow()) {
        return;
    }
    m_painter->fillRect(QRectOf(rect), brush->Colour());
}

void CDC::FrameRect(const RECT* rect, HBRUSH brush)
{
    if (!m_painter || !rect || !brush || brush->IsHollow()) {
        return;
    }
    const QColor colour = brush->Colour();
    const QRect area = QRectOf(rect);
    // QRect's right() and bottom() are the last pixels inside the area. For RECT {0,0,4,3}, the
    // frame takes row 0, row 2, column 0 and column 3.
    m_painter->fillRect(QRect(area.left(), area.top(), area.width(), 1), colour);
    m_painter->fillRect(QRect(area.left(), area.bottom(), area.width(), 1), colour);
    m_painter->fillRect(QRect(area.left(), area.top(), 1, area.height()), colour);
    m_painter->fillRect(QRect(area.right(), area.top(), 1, area.height()), colour);
}

void CDC::Draw3dRect(const RECT* rect, COLORREF topLeft, COLORREF bottomRight)
{
    if (!m_painter || !rect) {
        return;
    }
    const QRect area = QRectOf(rect);
    const QColor light = ColourOf(topLeft);
    const QColor dark = ColourOf(bottomRight);
    // The light edges stop one pixel short, so the dark right and bottom edges own both corner
    // pixels they touch.
    m_painter->fillRect(QRect(area.left(), area.top(), area.width() - 1, 1), light);
    m_painter->fillRect(QRect(area.left(), area.top(), 1, area.height() - 1), light);
    m_painter->fillRect(QRect(area.right(), area.top(), 1, area.height()), dark);
    m_painter->fillRect(QRect(area.left(), area.bottom(), area.width(), 1), dark);
}

void CDC::DrawFocusRect(const RECT* rect)
{
    if (!m_painter || !rect) {
        return;
    }
    m_painter->save();
    // Width 0 is a one-pixel cosmetic pen, dotted in the text colour. The save and restore pair
    // keeps the caller's pen and brush.
    m_painter->setPen(QPen(ColourOf(m_textColour), 0, Qt::DotLine));
    m_painter->setBrush(Qt::NoBrush);
    // QPainter strokes a rectangle one pixel larger than its size, so shrinking it by one keeps
    // the outline inside the RECT.
    m_painter->drawRect(QRectOf(rect).adjusted(0, 0, -1, -1));
    m_painter->restore();
}

POINT CDC::MoveTo(int x, int y)
{
    // Only moves the current position, which LineTo starts from; returns the old position.
    const POINT previous = m_position;
    m_position = {x, y};
    return previous;
}

BOOL CDC::LineTo(int x, int y)
{
    if (!m_painter) {
        return FALSE;
    }
    // The end point itself is left out, so joined lines meet without overlap.
    const int endX = x == m_position.x ? x : (x > m_position.x ? x - 1 : x + 1);
    const int endY = y == m_position.y ? y : (y > m_position.y ? y - 1 : y + 1);
    // A zero-length line draws nothing, but it still moves the position and returns TRUE.
    if (x != m_position.x || y != m_position.y) {
        m_painter->save();
        // Antialiasing is turned off so the line lands on whole pixels.
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        // Black is used when no pen is selected.
        m_painter->setPen(QPen(m_pen ? m_pen->Colour() : QColor(Qt::black), 0));
        m_painter->drawLine(m_position.x, m_position.y, endX, endY);
        m_painter->restore();
    }
    m_position = {x, y};
    return TRUE;
}

// Each of these setters returns the previous value, so a caller can put it back after drawing.
COLORREF CDC::SetTextColor(COLORREF colour)
{
    const COLORREF previous = m_textColour;
    m_textColour = colour;
    return previous;
}

COLORREF CDC::SetBkColor(COLORREF colour)
{
    const COLORREF previous = m_backColour;
    m_backColour = colour;
    return previous;
}

int CDC::SetBkMode(int mode)
{
    const int previous = m_backMode;
    m_backMode = mode;
    return previous;
}

int CDC::DrawText(LPCSTR text, int count, RECT* rect, UINT format)
{
    if (!text || !rect) {
        return 0;
    }
    // A negative count means the text runs to its terminator.
    const QString source =
        ShownText(count < 0 ? std::string_view(text) : std::string_view(text, static_cast<std::size_t>(count)));
    int underline = -1;
    const QString plain = WithoutPrefix(source, !(format & DT_NOPREFIX), underline);
    // The font comes from the selected font first, then the painter's font, then the application
    // font.
    const QFont font = m_font ? QtFontOf(m_font) : (m_painter ? m_painter->font() : QApplication::font());
    const QFontMetrics metrics(font);
    // This width drives both the word breaks and the centring.
    const int width = rect->right - rect->left;
    const std::vector<TextLine> lines =
        BreakLines(plain, metrics, width, (format & DT_WORDBREAK) != 0, (format & DT_SINGLELINE) != 0);
    const int lineHeight = metrics.height();
    const int height = lineHeight * static_cast<int>(lines.size());
    // Measuring needs no painter. Two lines of 40 and 55 pixels set right to left + 55 and bottom
    // to top + 2 × line height.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const TextLine& line : lines) {
            widest = std::max(widest, metrics.horizontalAdvance(plain.mid(line.start, line.length)));
        }
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }
    // Without a painter the call still returns the height the text would take.
    if (!m_painter) {
        return height;
    }
    m_painter->save();
    m_painter->setPen(ColourOf(m_textColour));
    int top = rect->top;
    if ((format & DT_SINGLELINE) && (format & DT_VCENTER)) {
        top += (rect->bottom - rect->top - lineHeight) / 2;
    }
    for (const TextLine& line : lines) {
        const QString part = plain.mid(line.start, line.length);
        const int partWidth = metrics.horizontalAdvance(part);
        // Centring is done per line, and a line wider than the rectangle starts left of it.
        const int left = (format & DT_CENTER) ? rect->left + (width - partWidth) / 2 : rect->left;
        // In opaque mode only the area behind each line's text is filled, not the whole rectangle.
        if (m_backMode == OPAQUE) {
            m_painter->fillRect(QRect(left, top, partWidth, lineHeight), ColourOf(m_backColour));
        }
        // drawText takes the baseline, which lies one ascent below the line's top.
        m_painter->drawText(QPoint(left, top + metrics.ascent()), part);
        // The underline goes only on the line that holds the marked character. It spans that
        // character's advance and is at least one pixel wide and one pixel high.
        if (underline >= line.start && underline < line.start + line.length) {
            const int offset = underline - line.start;
            const int from = left + metrics.horizontalAdvance(part.left(offset));
            const int to = from + metrics.horizontalAdvance(part.at(offset));
            const int y = top + metrics.ascent() + std::max(1, metrics.underlinePos());
            m_painter->fillRect(QRect(from, y, std::max(1, to - from), std::max(1, metrics.lineWidth())),
                                ColourOf(m_textColour));
        }
        top += lineHeight;
    }
    m_painter->restore();
    return height;
}

BOOL CDC::CreateCompatibleDC(CDC* other)
{
    // Drops any painter and pixels this context owned and copies the other context's pixel
    // density. There is no painter until a bitmap is selected.
    DeleteDC();
    m_memory = true;
    m_pixelRatio = other ? other->PixelRatio() : 1.0;
    return TRUE;
}

BOOL CDC::DeleteDC()
{
    // The owned painter is ended before its image can be freed. A painter given through SetPainter
    // is left set, and the selected font, pen and brush stay selected.
    if (m_ownPainter) {
        m_ownPainter->end();
        m_ownPainter.reset();
        m_painter = nullptr;
    }
    m_ownPixels.reset();
    m_bitmap = nullptr;
    m_memory = false;
    return TRUE;
}

HGDIOBJ CDC::SelectObject(HGDIOBJ object)
{
    // A font also goes to the current painter at once; a pen or brush is only recorded, and LineTo
    // reads the pen.
    if (object && object->kind == HGDIOBJ__::Kind::Font) {
        const HGDIOBJ previous = m_font;
        m_font = object;
        if (m_painter) {
            m_painter->setFont(QtFontOf(object));
        }
        return previous;
    }
    if (object && object->kind == HGDIOBJ__::Kind::Pen) {
        const HGDIOBJ previous = m_pen;
        m_pen = object;
        return previous;
    }
    if (object && object->kind == HGDIOBJ__::Kind::Brush) {
        const HGDIOBJ previous = m_brush;
        m_brush = object;
        return previous;
    }
    // A context that is not a memory context ignores a bitmap or null, returns null and changes
    // nothing.
    if (!m_memory) {
        return nullptr;
    }
    // A bitmap, or null to leave the context without one.
    const HGDIOBJ previous = m_bitmap;
    // The painter on the old bitmap ends first, so that bitmap holds the finished drawing. A null
    // or empty new bitmap leaves no painter, and drawing then returns early.
    if (m_ownPainter) {
        m_ownPainter->end();
        m_ownPainter.reset();
        m_painter = nullptr;
    }
    m_bitmap = object;
    if (object && !object->pixels.isNull()) {
        m_ownPainter = std::make_unique<QPainter>(&object->pixels);
        m_painter = m_ownPainter.get();
    }
    // Returns the old bitmap so the caller can select it back before the bitmap it selected is
    // deleted.
    return previous;
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, DWORD)
{
    // The raster operation is not read; each call copies.
    const QImage* pixels = source ? source->Pixels() : nullptr;
    if (!m_painter || !pixels || pixels->isNull()) {
        return FALSE;
    }
    const double ratio = source->PixelRatio();
    // Source coordinates are logical and are scaled by the source's density: at ratio 2, sourceX
    // 10 with width 30 reads device x 20 to 80, drawn into a 30-wide logical rectangle.
    const QRectF from(sourceX * ratio, sourceY * ratio, width * ratio, height * ratio);
    m_painter->drawImage(QRectF(x, y, width, height), *pixels, from);
    return TRUE;
}

double CDC::PixelRatio() const
{
    return m_pixelRatio;
}

const QImage* CDC::Pixels() const
{
    // A context's own snapshot takes precedence over a selected bitmap.
    if (m_ownPixels) {
        return m_ownPixels.get();
    }
    return m_bitmap ? &m_bitmap->pixels : nullptr;
}

void CDC::UsePixels(const QImage& pixels)
{
    // Any painter on the previous surface is ended before it is replaced.
    DeleteDC();
    // The context paints on its own QImage, so painting on it leaves the caller's picture
    // unchanged.
    m_ownPixels = std::make_unique<QImage>(pixels);
    m_pixelRatio = pixels.devicePixelRatio();
    m_ownPainter = std::make_unique<QPainter>(m_ownPixels.get());
    m_painter = m_ownPainter.get();
}

CClientDC::CClientDC(CWnd* window)
{
    QWidget* widget = window ? window->Widget() : nullptr;
    if (!widget) {
        return;
    }
    // The snapshot is sized in device pixels. A 200×100 widget at ratio 1.5 gives a 300×150 image
    // that still measures 200×100 logical pixels.
    const double ratio = widget->devicePixelRatioF();
    QImage pixels(widget->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    pixels.setDevicePixelRatio(ratio);
    // The background colour is filled in first, so any area the render leaves untouched still
    // shows the background.
    pixels.fill(widget->palette().color(widget->backgroundRole()));
    // The window's own painting only: its controls are not part of what lies behind them.
    widget->render(&pixels, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    UsePixels(pixels);
}

HBITMAP CreateCompatibleBitmap(CDC* context, int width, int height)
{
    // A zero or negative size gives no bitmap.
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    const double ratio = context ? context->PixelRatio() : 1.0;
    auto* bitmap = new HGDIOBJ__;
    bitmap->kind = HGDIOBJ__::Kind::Bitmap;
    // The size is in device pixels of the context's density, as for CClientDC, and the bitmap is
    // filled with black so its content is defined before anything paints on it.
    bitmap->pixels = QImage(QSize(width, height) * ratio, QImage::Format_ARGB32_Premultiplied);
    bitmap->pixels.setDevicePixelRatio(ratio);
    bitmap->pixels.fill(Qt::black);
    return bitmap;
}
