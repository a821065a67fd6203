#include "platform/ui/StaticTextWidget.h"

#include "platform/ui/CDC.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowRegistry.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// A device context over a painter that already paints the widget.
class PainterDC : public CDC {
public:
    explicit PainterDC(QPainter* painter) { SetPainter(painter); }
    ~PainterDC() override { SetPainter(nullptr); }
};

} // namespace

StaticTextWidget::StaticTextWidget(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void StaticTextWidget::paintEvent(QPaintEvent* event)
{
    const WindowRecord* record = WindowRegistry::FindByWidget(this);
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
            painter.setPen(QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
            painter.setFont(font());
            const int flags = static_cast<int>(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
            painter.drawText(contentsRect(), flags, text());
        }
    }
    if (!brush) {
        QLabel::paintEvent(event);
    }
}

void StaticTextWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    const WindowRecord* record = WindowRegistry::FindByWidget(this);
    if (!record || !(record->style & SS_NOTIFY) || event->button() != Qt::LeftButton ||
        !rect().contains(event->position().toPoint())) {
        return;
    }
    const WORD id = static_cast<WORD>(record->controlId);
    WindowRegistry::Deliver(record->parent, WM_COMMAND, MAKEWPARAM(id, STN_CLICKED),
                            reinterpret_cast<LPARAM>(record->handle));
}
