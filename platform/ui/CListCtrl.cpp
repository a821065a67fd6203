/*
 * Drives the ListViewWidget table behind the window. Every method finds it with dynamic_cast and
 * returns a neutral value when there is none. Each column's format is stored in its header item's
 * UserRole data, and new cells take their alignment from it. InsertColumn fills the new column for
 * existing rows, and InsertItem fills every column of the new row, so each row keeps one item per
 * column. Selection and focus come from the table's selection model and current row.
 */
#include "platform/ui/CListCtrl.h"

#include "platform/ui/FileNameText.h"
#include "platform/ui/ListViewWidget.h"

#include <QHeaderView>

namespace {

// Null when the window has no widget or its widget is not a list view.
ListViewWidget* ListOf(const CWnd& window)
{
    return dynamic_cast<ListViewWidget*>(window.Widget());
}

Qt::Alignment AlignmentOf(int format)
{
    // Only the low two bits count: 1 is right, 2 is center, and 0 or 3 fall to left.
    switch (format & 0x3) {
    case LVCFMT_CENTER:
        return Qt::AlignCenter;
    case LVCFMT_RIGHT:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// A column without a header item reads as LVCFMT_LEFT.
int FormatOf(const ListViewWidget& list, int column)
{
    const QTableWidgetItem* header = list.horizontalHeaderItem(column);
    return header ? header->data(Qt::UserRole).toInt() : LVCFMT_LEFT;
}

QTableWidgetItem* MakeCell(const ListViewWidget& list, int column, const QString& text)
{
    auto* cell = new QTableWidgetItem(text);
    // Cells can be selected but not edited.
    cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    cell->setTextAlignment(AlignmentOf(FormatOf(list, column)));
    return cell;
}

// A cell is one line: a file name's line break or undecodable byte shows as \xHH.
QString CellText(LPCSTR text)
{
    // A null text shows as an empty cell.
    return ShownText(text ? text : "", ControlCharacters::Escape);
}

bool ValidRow(const ListViewWidget& list, int row)
{
    return row >= 0 && row < list.rowCount();
}

} // namespace

DWORD CListCtrl::SetExtendedStyle(DWORD style)
{
    ListViewWidget* list = ListOf(*this);
    if (!list) {
        return 0;
    }
    const DWORD previous = list->ExtendedStyle();
    list->SetExtendedStyle(style);
    return previous;
}

DWORD CListCtrl::GetExtendedStyle() const
{
    const ListViewWidget* list = ListOf(*this);
    return list ? list->ExtendedStyle() : 0;
}

int CListCtrl::InsertColumn(int column, LPCSTR heading, int format, int width)
{
    ListViewWidget* list = ListOf(*this);
    if (!list || column < 0) {
        return -1;
    }
    // A column past the end is appended: with 3 columns, InsertColumn(10, ...) returns 3.
    column = std::min(column, list->columnCount());
    list->InsertFittedColumn(column, width);
    auto* header = new QTableWidgetItem(QString::fromUtf8(heading ? heading : ""));
    header->setTextAlignment(AlignmentOf(format));
    header->setData(Qt::UserRole, format);
    list->setHorizontalHeaderItem(column, header);
    // Existing rows get an empty cell in the new column, so later setText calls find an item
    // there.
    for (int row = 0; row < list->rowCount(); ++row) {
        list->setItem(row, column, MakeCell(*list, column, {}));
    }
    return column;
}

int CListCtrl::GetColumnWidth(int column) const
{
    const ListViewWidget* list = ListOf(*this);
    return list && column >= 0 && column < list->columnCount() ? list->columnWidth(column) : 0;
}

std::string CListCtrl::GetColumnHeading(int column) const
{
    const ListViewWidget* list = ListOf(*this);
    const QTableWidgetItem* header = list ? list->horizontalHeaderItem(column) : nullptr;
    return header ? header->text().toStdString() : std::string();
}

int CListCtrl::GetColumnFormat(int column) const
{
    const ListViewWidget* list = ListOf(*this);
    return list ? FormatOf(*list, column) : LVCFMT_LEFT;
}

int CListCtrl::GetColumnCount() const
{
    const ListViewWidget* list = ListOf(*this);
    return list ? list->columnCount() : 0;
}

int CListCtrl::InsertItem(int row, LPCSTR text)
{
    ListViewWidget* list = ListOf(*this);
    if (!list || row < 0) {
        return -1;
    }
    // A row past the end is appended and its real index is returned.
    row = std::min(row, list->rowCount());
    list->insertRow(row);
    for (int column = 0; column < list->columnCount(); ++column) {
        // Only column 0 gets the text; the other columns start empty.
        list->setItem(row, column, MakeCell(*list, column, column == 0 ? CellText(text) : QString()));
    }
    return row;
}

BOOL CListCtrl::SetItemTip(int row, LPCSTR text)
{
    ListViewWidget* list = ListOf(*this);
    if (!list || !ValidRow(*list, row)) {
        return FALSE;
    }
    // Converts the tip without the Escape mode that CellText uses for cells.
    const QString value = ShownText(text ? text : "");
    for (int column = 0; column < list->columnCount(); ++column) {
        // Every cell of the row gets the same tip, so it shows wherever the pointer rests;
        // GetItemTip reads it back from column 0.
        if (QTableWidgetItem* cell = list->item(row, column)) {
            cell->setToolTip(value);
        }
    }
    return TRUE;
}

std::string CListCtrl::GetItemTip(int row) const
{
    ListViewWidget* list = ListOf(*this);
    if (!list || !ValidRow(*list, row)) {
        return {};
    }
    const QTableWidgetItem* cell = list->item(row, 0);
    return cell ? cell->toolTip().toStdString() : std::string();
}

BOOL CListCtrl::SetItemText(int row, int column, LPCSTR text)
{
    ListViewWidget* list = ListOf(*this);
    // Both indexes are checked here. GetItemText instead relies on item() giving null for a
    // missing cell.
    if (!list || !ValidRow(*list, row) || column < 0 || column >= list->columnCount()) {
        return FALSE;
    }
    const QString value = CellText(text);
    // Makes the cell when the row has none in this column.
    if (QTableWidgetItem* cell = list->item(row, column)) {
        cell->setText(value);
    } else {
        list->setItem(row, column, MakeCell(*list, column, value));
    }
    return TRUE;
}

std::string CListCtrl::GetItemText(int row, int column) const
{
    const ListViewWidget* list = ListOf(*this);
    const QTableWidgetItem* cell = list ? list->item(row, column) : nullptr;
    return cell ? cell->text().toStdString() : std::string();
}

BOOL CListCtrl::DeleteItem(int row)
{
    ListViewWidget* list = ListOf(*this);
    if (!list || !ValidRow(*list, row)) {
        return FALSE;
    }
    list->removeRow(row);
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems()
{
    ListViewWidget* list = ListOf(*this);
    if (!list) {
        return FALSE;
    }
    // Removes every row and keeps the columns.
    list->setRowCount(0);
    return TRUE;
}

int CListCtrl::GetItemCount() const
{
    const ListViewWidget* list = ListOf(*this);
    return list ? list->rowCount() : 0;
}

int CListCtrl::GetNextItem(int start, UINT flags) const
{
    const ListViewWidget* list = ListOf(*this);
    if (!list) {
        return -1;
    }
    const QItemSelectionModel* selection = list->selectionModel();
    // A start of -1, or any lower value, begins at row 0. With start 2, the search begins at row
    // 3.
    for (int row = std::max(start + 1, 0); row < list->rowCount(); ++row) {
        const bool selected = selection->isRowSelected(row, QModelIndex());
        const bool focused = list->currentRow() == row;
        // With both flags set, a row must be selected and focused; with LVNI_ALL, the first row
        // checked is returned.
        if ((!(flags & LVNI_SELECTED) || selected) && (!(flags & LVNI_FOCUSED) || focused)) {
            return row;
        }
    }
    return -1;
}

BOOL CListCtrl::SetItemState(int row, UINT state, UINT mask)
{
    ListViewWidget* list = ListOf(*this);
    if (!list || (row != -1 && !ValidRow(*list, row))) {
        return FALSE;
    }
    QItemSelectionModel* selection = list->selectionModel();
    // Row -1 means every row, as on the original platform.
    const int first = row == -1 ? 0 : row;
    // On an empty list, row -1 gives last = -1, so nothing changes and TRUE is returned.
    const int last = row == -1 ? list->rowCount() - 1 : row;
    for (int current = first; current <= last; ++current) {
        const QModelIndex index = list->model()->index(current, 0);
        // Selects or deselects the whole row, not only column 0.
        if (mask & LVIS_SELECTED) {
            selection->select(index,
                              ((state & LVIS_SELECTED) ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                  QItemSelectionModel::Rows);
        }
        // Focus is only ever set, never cleared. NoUpdate moves the current row without touching
        // the selection.
        if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED)) {
            selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        }
    }
    return TRUE;
}

UINT CListCtrl::GetItemState(int row, UINT mask) const
{
    const ListViewWidget* list = ListOf(*this);
    if (!list || !ValidRow(*list, row)) {
        return 0;
    }
    UINT state = 0;
    if (list->selectionModel()->isRowSelected(row, QModelIndex())) {
        state |= LVIS_SELECTED;
    }
    if (list->currentRow() == row) {
        state |= LVIS_FOCUSED;
    }
    // Only the state bits asked for in the mask are returned.
    return state & mask;
}

UINT CListCtrl::GetSelectedCount() const
{
    const ListViewWidget* list = ListOf(*this);
    // Counts rows whose columns are all selected.
    return list ? static_cast<UINT>(list->selectionModel()->selectedRows().size()) : 0;
}

BOOL CListCtrl::GetItemRect(int row, RECT* rect, int) const
{
    const ListViewWidget* list = ListOf(*this);
    if (!list || !rect || !ValidRow(*list, row)) {
        return FALSE;
    }
    // The viewport's rectangle moved into the list's own, past its frame and header.
    const QPoint offset = list->viewport()->mapTo(list, QPoint(0, 0));
    const QRect first = list->visualRect(list->model()->index(row, 0));
    // The rectangle spans from the first to the last column, so it covers the whole row whatever
    // the code argument.
    const QRect last = list->visualRect(list->model()->index(row, std::max(list->columnCount() - 1, 0)));
    const QRect bounds = first.united(last).translated(offset);
    *rect = {bounds.left(), bounds.top(), bounds.right() + 1, bounds.bottom() + 1};
    return TRUE;
}

BOOL CListCtrl::EnsureVisible(int row, BOOL partialOK)
{
    ListViewWidget* list = ListOf(*this);
    if (!list || !ValidRow(*list, row)) {
        return FALSE;
    }
    const QModelIndex index = list->model()->index(row, 0);
    // With partialOK, any overlap with the viewport counts as visible and no scrolling happens.
    if (partialOK && list->viewport()->rect().intersects(list->visualRect(index))) {
        return TRUE;
    }
    list->scrollTo(index, QAbstractItemView::EnsureVisible);
    return TRUE;
}
