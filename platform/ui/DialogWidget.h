// The top-level widget of a dialog (platform-internal). It turns the user's window actions
// into the messages of its dialog: the close box into WM_CLOSE, Escape into IDCANCEL, Enter
// into the default button's command, painting into WM_PAINT, a context-menu request into
// WM_CONTEXTMENU (whose default handling offers the system menu's items, as WM_SYSCOMMAND) and
// a drop of local files into WM_DROPFILES. Owned by its CDialog.
// User-interface thread only.
#pragma once

#include "platform/ui/DialogTemplate.h"

#include <QDialog>

class DialogWidget : public QDialog {
public:
    explicit DialogWidget(const DialogTemplate& dialogTemplate);

    void SetHandle(HWND handle) { m_handle = handle; }
    // The widget whose paintEvent is running, for CPaintDC.
    static QWidget* CurrentlyPainting();

    // Offers the system menu's appended items at `global` (screen coordinates); false when
    // there are none.
    bool ShowSystemMenu(QPoint global);

    void accept() override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    HWND m_handle = nullptr;
};
