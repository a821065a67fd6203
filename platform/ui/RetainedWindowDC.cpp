#include "platform/ui/RetainedWindowDC.h"

#include "platform/ui/CWnd.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace {

// The image a widget shows in place of its own painting, once something drew into it. Owned
// by the widget (a child object), so it goes with the widget.
class RetainedImage : public QObject {
public:
    explicit RetainedImage(QWidget* widget) : QObject(widget)
    {
        // Every pixel comes from the image: nothing beneath needs painting first, so an update
        // never reaches the parent's own painting (which may draw into this image again).
        widget->setAttribute(Qt::WA_OpaquePaintEvent);
        widget->installEventFilter(this);
    }

    static RetainedImage& Of(QWidget* widget)
    {
        if (auto* existing = widget->findChild<RetainedImage*>(QString(), Qt::FindDirectChildrenOnly)) {
            return *existing;
        }
        return *new RetainedImage(widget);
    }

    QImage& Image(const QSize& size)
    {
        if (m_image.size() != size) {
            QImage resized(size, QImage::Format_RGB32);
            resized.fill(Qt::black);
            QPainter(&resized).drawImage(0, 0, m_image);
            m_image = std::move(resized);
        }
        return m_image;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched == parent() && !m_image.isNull()) {
            QPainter painter(static_cast<QWidget*>(watched));
            painter.drawImage(0, 0, m_image);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QImage m_image;
};

} // namespace

struct RetainedWindowDC::Surface {
    QPointer<QWidget> widget;
    QPainter painter;
};

RetainedWindowDC::RetainedWindowDC(CWnd* window)
{
    QWidget* widget = window ? window->Widget() : nullptr;
    if (!widget || widget->width() <= 0 || widget->height() <= 0) {
        return;
    }
    m_surface = std::make_unique<Surface>();
    m_surface->widget = widget;
    if (m_surface->painter.begin(&RetainedImage::Of(widget).Image(widget->size()))) {
        SetPainter(&m_surface->painter);
    }
}

RetainedWindowDC::~RetainedWindowDC()
{
    SetPainter(nullptr);
    if (!m_surface) {
        return;
    }
    if (m_surface->painter.isActive()) {
        m_surface->painter.end();
    }
    if (m_surface->widget) {
        m_surface->widget->update();
    }
}
