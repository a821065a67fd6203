/*
 * Builds a dialog window from a resource template and runs it modal or modeless.
 * CreateDialogWindow finds the template and makes a DialogWidget sized in dialog units. It
 * registers each template control with a wrapper object and places the window over its owner or
 * the screen. DoModal and Create both go through it and then call OnInitDialog, whose base version
 * loads the controls with UpdateData(FALSE). DoModal runs the seam's modal loop until EndDialog
 * records m_modalResult and sets m_modalEnded, then destroys the window. The message map sends
 * IDOK and IDCANCEL to OnOK and OnCancel, and WM_CLOSE is turned into IDCANCEL.
 */
#include "platform/ui/CDialog.h"

#include "platform/ui/CDataExchange.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/CommandLineDrop.h"
#include "platform/ui/ControlFactory.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/DialogWidget.h"
#include "platform/ui/ResourceCatalog.h"
#include "platform/ui/UiSeam.h"
#include "platform/ui/WindowRegistry.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <cstdio>

constexpr MessageMapEntry CDialog::kMessageEntries[] = {
    CommandEntry<&CDialog::OkCommand>(IDOK),
    CommandEntry<&CDialog::CancelCommand>(IDCANCEL),
};

constexpr MessageMap CDialog::kMessageMap{nullptr, CDialog::kMessageEntries};

CDialog::CDialog(UINT templateId, CWnd* parent) : m_pParentWnd(parent), m_templateId(templateId) { }

CDialog::~CDialog() = default;

const MessageMap* CDialog::GetMessageMap() const
{
    return &kMessageMap;
}

// Returns FALSE and creates nothing when the template id is not in the catalog; DoModal then
// returns -1.
BOOL CDialog::CreateDialogWindow()
{
    m_template = ResourceCatalog::FindDialog(m_templateId);
    if (!m_template) {
        std::fprintf(stderr, "dialog template %u is not installed\n", m_templateId);
        return FALSE;
    }
    // Resetting here lets the same object run DoModal again without seeing the previous end and
    // result.
    m_modalEnded = false;
    m_modalResult = -1;

    CWnd* owner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    // An owner that is the dialog itself, or that has no widget, is dropped. The window is then
    // centered on the primary screen.
    if (owner == this || (owner && !owner->Widget())) {
        owner = nullptr;
    }
    auto widget = std::make_unique<DialogWidget>(*m_template);
    DialogWidget* dialog = widget.get();
    if (const CWinApp* application = AfxGetApp(); application && application->m_pMainWnd == this) {
        // The program's main window is a normal top-level window, in the task bar and the
        // window switcher, tied to no other window.
        dialog->setWindowFlags((dialog->windowFlags() & ~Qt::WindowType_Mask) | Qt::Window);
    }
    // The template's cx and cy are in dialog units, converted with the template's font size, and
    // the window cannot be resized.
    const DialogUnits units(m_template->pointSize);
    const RECT client = units.ToPixels(0, 0, m_template->cx, m_template->cy);
    dialog->setFixedSize(client.right, client.bottom);
    // The widget is attached first; the handle is then handed to the DialogWidget and used as the
    // parent handle of every control record.
    AttachOwnedWidget(std::move(widget), owner ? owner->m_hWnd : nullptr);
    dialog->SetHandle(m_hWnd);

    // One radio group pointer is carried from one control to the next through
    // ControlFactory::Create.
    QButtonGroup* radioGroup = nullptr;
    for (const ControlTemplate& control : m_template->controls) {
        QWidget* controlWidget = ControlFactory::Create(control, dialog, units, radioGroup);
        // Each control gets a registry record tying its widget to the dialog's handle, id, kind
        // and style. WS_CHILD is always added, and the record owns the wrapper object that it
        // targets.
        WindowRecord& record = WindowRegistry::Register(controlWidget, m_hWnd);
        record.controlId = control.id;
        record.kind = control.kind;
        record.style = control.style | WS_CHILD;
        record.wrapper = ControlFactory::MakeWrapper(control.kind);
        record.wrapper->m_hWnd = record.handle;
        record.target = record.wrapper.get();
        ControlFactory::Connect(controlWidget, control.kind, m_hWnd, record.handle, control.id);
    }

    if (owner) {
        // Owned, not parented: the dialog object alone owns its widget.
        dialog->winId();
        if (QWidget* ownerWidget = owner->Widget(); ownerWidget && ownerWidget->windowHandle()) {
            dialog->windowHandle()->setTransientParent(ownerWidget->windowHandle());
            const QRect area = ownerWidget->frameGeometry();
            // Centers over the owner's frame: owner center (500,400) and a 200x100 dialog give a
            // top-left of (400,350).
            dialog->move(area.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
        }
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        dialog->move(area.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
    }
    return TRUE;
}

// Converts a rectangle given in dialog units to client pixels. It does nothing for a null pointer
// or before the window has been created, since m_template is set only then.
void CDialog::MapDialogRect(RECT* rect) const
{
    if (!rect || !m_template) {
        return;
    }
    const DialogUnits units(m_template->pointSize);
    *rect = units.ToPixels(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
}

INT_PTR CDialog::DoModal()
{
    if (!CreateDialogWindow()) {
        return -1;
    }
    // OnInitDialog's return value decides whether the first tab stop gets the focus.
    const BOOL focusDefault = OnInitDialog();
    DropCommandLineFilesOnMainWindow();
    if (focusDefault && m_hWnd) {
        // The first tab stop that can take the focus gets it.
        for (const ControlTemplate& control : m_template->controls) {
            CWnd* item = (control.style & WS_TABSTOP) ? GetDlgItem(control.id) : nullptr;
            QWidget* widget = item ? item->Widget() : nullptr;
            if (widget && widget->isEnabled() && !widget->isHidden()) {
                widget->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
    // An OnInitDialog that already called EndDialog skips the modal loop.
    if (!m_modalEnded) {
        UiSeam::Current().RunModal(*this);
    }
    // The result is read before DestroyWindow; it stays -1 if EndDialog was never called.
    const INT_PTR result = m_modalResult;
    DestroyWindow();
    return result;
}

BOOL CDialog::Create()
{
    if (!CreateDialogWindow()) {
        return FALSE;
    }
    OnInitDialog();
    // Shows the modeless window only when the template has WS_VISIBLE.
    if (m_hWnd && (m_template->style & WS_VISIBLE)) {
        ShowWindow(SW_SHOW);
    }
    DropCommandLineFilesOnMainWindow();
    return TRUE;
}

void CDialog::DropCommandLineFilesOnMainWindow()
{
    const CWinApp* application = AfxGetApp();
    if (m_hWnd && application && application->m_pMainWnd == this) {
        DropCommandLineFiles(*this);
    }
}

void CDialog::EndDialog(int result)
{
    // Only hides the window. DoModal destroys it after the loop, while a modeless window made by
    // Create stays alive.
    m_modalResult = result;
    m_modalEnded = true;
    if (QWidget* widget = Widget()) {
        widget->hide();
    }
    // The hook set by the seam lets its modal loop notice the end.
    if (m_endModalHook) {
        m_endModalHook();
    }
}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    // FALSE when any exchange in the pass failed.
    return exchange.Failed() ? FALSE : TRUE;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

// The base exchanges nothing, so UpdateData on a plain CDialog always succeeds.
void CDialog::DoDataExchange(CDataExchange*) { }

void CDialog::OnOK()
{
    // Invalid data keeps the dialog open, with the focus already on the failing control.
    if (!UpdateData(TRUE)) {
        return;
    }
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The command goes through the message map to OnCancel, so an override of OnCancel also sees
    // the close box.
    if (message == WM_CLOSE) {
        // The dialog manager turns a close into the Cancel command.
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}
