// The widget of a report-view list control (platform-internal): a table with a header row,
// whole-row selection and no editing. Mouse clicks are reported to a callback that the dialog
// turns into WM_NOTIFY (NM_CLICK, NM_DBLCLK). User-interface thread only.
#pragma once

#include "platform/ui/UiTypes.h"

#include <QTableWidget>

#include <functional>

class ListViewWidget : public QTableWidget {
public:
    using ClickCallback = std::function<void(UINT code, int row, int column, QPoint position)>;

    explicit ListViewWidget(QWidget* parent);

    void SetClickCallback(ClickCallback callback) { m_clickCallback = std::move(callback); }
    DWORD ExtendedStyle() const { return m_extendedStyle; }
    void SetExtendedStyle(DWORD style);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void Report(UINT code, QMouseEvent* event);

    ClickCallback m_clickCallback;
    DWORD m_extendedStyle = 0;
};
