// The widget of a report-view list control (platform-internal): a table with a header row,
// whole-row selection and no editing. Mouse clicks, and Enter on a list that has rows, are
// reported to a callback that the dialog turns into WM_NOTIFY (NM_CLICK, NM_DBLCLK, NM_RETURN).
// The columns keep the widths they were given while those fit the visible width; when they do
// not (a vertical scroll bar took its room), the first column gives up what is missing, so the
// header is never cut and no horizontal scroll bar appears for names that fit once elided.
// A text too wide for its column is elided in the middle, so its end stays visible.
// User-interface thread only.
#pragma once

#include "platform/ui/UiTypes.h"

#include <QTableWidget>

#include <functional>
#include <vector>

class ListViewWidget : public QTableWidget {
public:
    using ClickCallback = std::function<void(UINT code, int row, int column, QPoint position)>;

    explicit ListViewWidget(QWidget* parent);

    void SetClickCallback(ClickCallback callback) { m_clickCallback = std::move(callback); }
    DWORD ExtendedStyle() const { return m_extendedStyle; }
    void SetExtendedStyle(DWORD style);
    // Inserts column `column` (before the one there) that is `width` pixels wide when it fits.
    void InsertFittedColumn(int column, int width);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Report(UINT code, QMouseEvent* event);

    void FitColumns();

    ClickCallback m_clickCallback;
    std::vector<int> m_givenWidths;
    DWORD m_extendedStyle = 0;
};
