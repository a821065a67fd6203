/*
 * Top-level dialog window that forwards Qt's window events to the dialog's handle (set with
 * SetHandle) as messages. Closing, Escape and Enter become WM_CLOSE or WM_COMMAND. Painting
 * becomes WM_PAINT, and the painting widget is published for device contexts while it runs.
 * Context-menu requests become WM_CONTEXTMENU, system-menu picks are posted as WM_SYSCOMMAND, and
 * drops of local files are queued as WM_DROPFILES.
 */
#include "platform/ui/DialogWidget.h"

#include "platform/ui/CMenu.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/DropFiles.h"
#include "platform/ui/FileNameText.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowRegistry.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

namespace {

// The widget whose paintEvent is running, or null outside painting; CurrentlyPainting returns it.
QWidget* g_painting = nullptr;

// Keeps only local-file URLs, as file-system bytes. The result is empty for null data, no URLs, or
// only remote ones.
std::vector<std::string> LocalFiles(const QMimeData* data)
{
    std::vector<std::string> files;
    if (!data || !data->hasUrls()) {
        return files;
    }
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            files.push_back(LocalFileOf(url));
        }
    }
    return files;
}

Qt::WindowFlags FlagsOf(const DialogTemplate& dialogTemplate)
{
    // CustomizeWindowHint limits the title bar to the buttons added here, so the close box appears
    // only with WS_SYSMENU.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (dialogTemplate.style & WS_SYSMENU) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    if (dialogTemplate.style & WS_MINIMIZEBOX) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    return flags;
}

} // namespace

DialogWidget::DialogWidget(const DialogTemplate& dialogTemplate) : QDialog(nullptr, FlagsOf(dialogTemplate))
{
    setWindowTitle(QString::fromUtf8(dialogTemplate.caption ? dialogTemplate.caption : ""));
    setFont(QFont(QStringLiteral("Sans Serif"), dialogTemplate.pointSize));
    setSizeGripEnabled(false);
}

QWidget* DialogWidget::CurrentlyPainting()
{
    return g_painting;
}

void DialogWidget::accept()
{
    // The dialog's command handler decides whether the dialog ends; QDialog's own accept is not
    // called.
    SendMessageA(m_handle, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

void DialogWidget::reject()
{
    SendMessageA(m_handle, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

void DialogWidget::closeEvent(QCloseEvent* event)
{
    // The dialog decides: its WM_CLOSE handling ends it or keeps it open.
    event->ignore();
    SendMessageA(m_handle, WM_CLOSE, 0, 0);
}

void DialogWidget::keyPressEvent(QKeyEvent* event)
{
    // A key with any modifier other than the keypad one gets Qt's default handling. So Enter on
    // the keypad counts, but Ctrl+Enter does not.
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QDialog::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QDialog::keyPressEvent(event);
        return;
    }
    // A push button with the focus is the default one while it has it.
    if (auto* focused = qobject_cast<QPushButton*>(focusWidget()); focused && focused->isEnabled()) {
        focused->click();
        return;
    }
    // With no focused push button, the first visible, enabled button registered as the default
    // button is clicked. Its id and handle go out as a BN_CLICKED command; with none, Enter acts
    // as IDOK.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        const WindowRecord* record = WindowRegistry::FindByWidget(button);
        if (record && record->kind == ControlKind::DefaultPushButton && !button->isHidden() && button->isEnabled()) {
            SendMessageA(m_handle, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(record->controlId), BN_CLICKED),
                         reinterpret_cast<LPARAM>(record->handle));
            return;
        }
    }
    accept();
}

void DialogWidget::paintEvent(QPaintEvent* event)
{
    // The previous value is saved and restored so a paint nested inside this one leaves the outer
    // widget current when it returns.
    QWidget* outer = g_painting;
    g_painting = this;
    SendMessageA(m_handle, WM_PAINT, 0, 0);
    g_painting = outer;
    QDialog::paintEvent(event);
}

void DialogWidget::contextMenuEvent(QContextMenuEvent* event)
{
    // The window the request is about: the control under the pointer, or the one with the
    // keyboard focus when the keyboard asked.
    const bool fromKeyboard = event->reason() == QContextMenuEvent::Keyboard;
    HWND window = m_handle;
    // Walks from the child up to the first widget with a window record. When none is found before
    // reaching the dialog, the dialog itself is reported.
    for (QWidget* widget = fromKeyboard ? focusWidget() : childAt(event->pos()); widget && widget != this;
         widget = widget->parentWidget()) {
        if (const WindowRecord* record = WindowRegistry::FindByWidget(widget)) {
            window = record->handle;
            break;
        }
    }
    const QPoint global = event->globalPos();
    // A keyboard request sends -1 as the position instead of screen coordinates.
    const LPARAM position = fromKeyboard ? static_cast<LPARAM>(-1) : MAKELPARAM(global.x(), global.y());
    event->accept();
    SendMessageA(m_handle, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), position);
}

bool DialogWidget::ShowSystemMenu(QPoint global)
{
    const WindowRecord* record = WindowRegistry::Find(m_handle);
    // Returns false when the dialog has no record, no system menu, or an empty one, so the caller
    // can fall back.
    if (!record || !record->systemMenu || record->systemMenu->GetMenuItemCount() == 0) {
        return false;
    }
    auto* menu = new QMenu(this);
    // The menu is parented to the dialog and deletes itself once closed, so each call builds a
    // fresh one.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const CMenu::Item& item : record->systemMenu->Items()) {
        if (item.flags & MF_SEPARATOR) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf8(item.text.c_str()));
        // An item counts as disabled when it is either grayed or disabled.
        action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
        const HWND handle = m_handle;
        const WPARAM command = static_cast<WPARAM>(item.id);
        // Posted, so a dialog the command opens does not run inside the menu's own handling.
        connect(action, &QAction::triggered, [handle, command] { PostMessageA(handle, WM_SYSCOMMAND, command, 0); });
    }
    menu->popup(global);
    return true;
}

void DialogWidget::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag is accepted only while drops are enabled and it carries at least one local file;
    // otherwise the cursor shows refusal.
    if (acceptDrops() && !LocalFiles(event->mimeData()).empty()) {
        event->acceptProposedAction();
    }
}

void DialogWidget::dragMoveEvent(QDragMoveEvent* event)
{
    if (acceptDrops() && !LocalFiles(event->mimeData()).empty()) {
        event->acceptProposedAction();
    }
}

void DialogWidget::dropEvent(QDropEvent* event)
{
    std::vector<std::string> files = LocalFiles(event->mimeData());
    if (!acceptDrops() || files.empty()) {
        return;
    }
    // The handle and file list are moved into the queued call. The HDROP__ exists only on that
    // call's stack, so a handler must not keep the pointer past WM_DROPFILES.
    event->acceptProposedAction();
    // Handled once the drag has finished: the handler may show message boxes, and the program
    // the files came from must not wait for them.
    QMetaObject::invokeMethod(
        this,
        [handle = m_handle, files = std::move(files)]() {
            HDROP__ drop{files, false};
            SendMessageA(handle, WM_DROPFILES, reinterpret_cast<WPARAM>(&drop), 0);
        },
        Qt::QueuedConnection);
}
