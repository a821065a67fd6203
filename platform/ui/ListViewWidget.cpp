/*
 * Sets up a QTableWidget as a row-selecting, read-only list and keeps m_givenWidths beside its
 * columns, one entry per column inserted through InsertFittedColumn. FitColumns applies those
 * widths again on every viewport resize and on show, narrowing only column 0 when they do not fit.
 * Left-button clicks and Enter are passed to m_clickCallback with a notification code, the row and
 * column (or -1) and a position.
 */
#include "platform/ui/ListViewWidget.h"

#include "platform/ui/CListCtrl.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <limits>

ListViewWidget::ListViewWidget(QWidget* parent) : QTableWidget(parent)
{
    setColumnCount(0);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are fixed at the font's line height plus 4 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    // Names that differ only at their end (episodes, parts) stay told apart when cut.
    setTextElideMode(Qt::ElideMiddle);
    setShowGrid(false);
    setTabKeyNavigation(false);
}

void ListViewWidget::SetExtendedStyle(DWORD style)
{
    m_extendedStyle = style;
    setShowGrid((style & LVS_EX_GRIDLINES) != 0);
}

void ListViewWidget::InsertFittedColumn(int column, int width)
{
    // An out-of-range index is clamped: column 10 in a 3-column list goes at the end.
    column = std::clamp(column, 0, columnCount());
    insertColumn(column);
    // A negative width records Qt's current width for the new column as its given width.
    m_givenWidths.insert(m_givenWidths.begin() + std::min<std::ptrdiff_t>(column, std::ssize(m_givenWidths)),
                         width >= 0 ? width : columnWidth(column));
    FitColumns();
}

bool ListViewWidget::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        FitColumns();
    }
    return QTableWidget::viewportEvent(event);
}

void ListViewWidget::showEvent(QShowEvent* event)
{
    QTableWidget::showEvent(event);
    FitColumns();
}

void ListViewWidget::FitColumns()
{
    // Fitting needs a given width for every column; while any column came from elsewhere, widths
    // are left as they are.
    if (std::ssize(m_givenWidths) != columnCount() || m_givenWidths.empty()) {
        return;
    }
    // A hidden list has no settled width yet; it fits when shown.
    const int available = isVisible() ? viewport()->width() : std::numeric_limits<int>::max();
    int total = 0;
    for (int width : m_givenWidths) {
        total += width;
    }
    // Worked case: given 200, 100 and 100 with 350 available, missing is 50 and column 0 becomes
    // 150. Column 0 never drops below four average characters, or below its given width when that
    // is already smaller.
    const int minimumFirst = fontMetrics().averageCharWidth() * 4;
    const int missing = total > available ? total - available : 0;
    setColumnWidth(0, std::max(m_givenWidths[0] - missing, std::min(m_givenWidths[0], minimumFirst)));
    for (int column = 1; column < columnCount(); ++column) {
        setColumnWidth(column, m_givenWidths[static_cast<std::size_t>(column)]);
    }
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

void ListViewWidget::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // An empty list leaves Enter to the dialog, as it has nothing to act on.
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier) || rowCount() == 0 || !m_clickCallback) {
        QTableWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    const int row = currentRow();
    // The column is 0 when there is a current row, else -1; the position is the centre of the
    // current cell.
    m_clickCallback(NM_RETURN, row, row >= 0 ? 0 : -1, visualRect(currentIndex()).center());
}

void ListViewWidget::Report(UINT code, QMouseEvent* event)
{
    if (!m_clickCallback) {
        return;
    }
    const QPoint position = event->position().toPoint();
    // A click outside any cell reports -1 for both row and column.
    const QModelIndex index = indexAt(position);
    m_clickCallback(code, index.isValid() ? index.row() : -1, index.isValid() ? index.column() : -1, position);
}
