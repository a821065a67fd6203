/*
 * Paints a static text control through its window record. The font and background messages go
 * through a device context wrapped around the widget's own painter. The parent's WM_CTLCOLORSTATIC
 * answer then decides between drawing the text here and QLabel's usual painting. FittedText keeps
 * the tooltip in step with the elided text.
 */
#include "platform/ui/StaticTextWidget.h"

#include "platform/ui/CDC.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/GdiObject.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowRegistry.h"

#include <QPainter>

namespace {

// A device context over a painter that already paints the widget.
class PainterDC : public CDC {
public:
    // The painter is lent only for the context's lifetime; the destructor detaches it before the
    // painter itself ends.
    explicit PainterDC(QPainter* painter) { SetPainter(painter); }
    ~PainterDC() override { SetPainter(nullptr); }
};

} // namespace

StaticTextWidget::StaticTextWidget(const QString& text, QWidget* parent) : QLabel(text, parent) { }

QString StaticTextWidget::FittedText(DWORD style)
{
    if (!(style & SS_PATHELLIPSIS)) {
        return text();
    }
    QString fitted = fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
    // The tooltip holds the full text only while the shown text is cut, and is set only when it
    // changes.
    const QString tip = fitted == text() ? QString() : text();
    if (toolTip() != tip) {
        setToolTip(tip);
    }
    return fitted;
}

void StaticTextWidget::paintEvent(QPaintEvent* event)
{
    const WindowRecord* record = WindowRegistry::FindByWidget(this);
    // Called before the record check, so the tooltip stays current on the fallback path too.
    const QString fitted = FittedText(record ? record->style : 0);
    const bool elided = fitted != text();
    if (!record) {
        QLabel::paintEvent(event);
        return;
    }
    const HWND handle = record->handle;
    const HWND parent = record->parent;
    LRESULT brush = 0;
    COLORREF colour = 0;
    {
        QPainter painter(this);
        PainterDC context(&painter);
        context.SelectObject(reinterpret_cast<HFONT>(WindowRegistry::Deliver(handle, WM_GETFONT, 0, 0)));
        const WPARAM hdc = reinterpret_cast<WPARAM>(context.GetSafeHdc());
        WindowRegistry::Deliver(handle, WM_ERASEBKGND, hdc, 0);
        brush = WindowRegistry::Deliver(parent, WM_CTLCOLORSTATIC, hdc, reinterpret_cast<LPARAM>(handle));
        colour = context.GetTextColor();
        if (brush) {
            // A hollow brush leaves the background unfilled, but the text is still drawn in the
            // context's text colour.
            if (const auto* background = reinterpret_cast<HBRUSH>(brush); !background->IsHollow()) {
                painter.fillRect(rect(), background->Colour());
            }
            painter.setPen(QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
        } else if (elided) {
            painter.setPen(palette().color(foregroundRole()));
        }
        if (brush || elided) {
            painter.setFont(font());
            // Elided text stays on one line.
            const bool wrap = wordWrap() && !elided;
            const int flags = static_cast<int>(alignment()) | (wrap ? Qt::TextWordWrap : 0);
            painter.drawText(contentsRect(), flags, fitted);
            return;
        }
    }
    QLabel::paintEvent(event);
}
