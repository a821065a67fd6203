#include "platform/ui/ListViewWidget.h"

#include "platform/ui/CListCtrl.h"

#include <QHeaderView>
#include <QMouseEvent>

ListViewWidget::ListViewWidget(QWidget* parent) : QTableWidget(parent)
{
    setColumnCount(0);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setShowGrid(false);
    setTabKeyNavigation(false);
}

void ListViewWidget::SetExtendedStyle(DWORD style)
{
    m_extendedStyle = style;
    setShowGrid((style & LVS_EX_GRIDLINES) != 0);
}

void ListViewWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QTableWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) {
        Report(NM_CLICK, event);
    }
}

void ListViewWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        Report(NM_DBLCLK, event);
    }
}

void ListViewWidget::Report(UINT code, QMouseEvent* event)
{
    if (!m_clickCallback) {
        return;
    }
    const QPoint position = event->position().toPoint();
    const QModelIndex index = indexAt(position);
    m_clickCallback(code, index.isValid() ? index.row() : -1, index.isValid() ? index.column() : -1, position);
}
