/*
 * Paints the shared icon into a fixed 32-by-32 square at the widget's top left on every paint
 * event; a null icon leaves the widget unpainted.
 */
#include "platform/ui/StaticIconWidget.h"

#include "platform/ui/IconPainting.h"

#include <QPainter>

namespace {

constexpr int kIconSide = 32;

} // namespace

StaticIconWidget::StaticIconWidget(HICON icon, QWidget* parent) : QWidget(parent), m_icon(icon) { }

void StaticIconWidget::paintEvent(QPaintEvent*)
{
    if (!m_icon) {
        return;
    }
    QPainter painter(this);
    PaintIconPicture(painter, *m_icon, QRect(0, 0, kIconSide, kIconSide));
}
