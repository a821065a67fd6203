/*
 * Watches key events of a window and of its controls against a KeyCommand table and turns a match
 * into WM_COMMAND with BN_CLICKED sent to the window. The filter is a child of the window's
 * widget, so it is destroyed with it, and it keeps only a view of the table. Only the controls
 * that exist at install time are watched.
 */
#include "platform/ui/KeyCommands.h"

#include "platform/ui/CWnd.h"
#include "platform/ui/WindowMessages.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

namespace {

int QtKey(CommandKey key)
{
    switch (key) {
    case CommandKey::Delete:
        return Qt::Key_Delete;
    case CommandKey::Insert:
        return Qt::Key_Insert;
    case CommandKey::Up:
        return Qt::Key_Up;
    case CommandKey::Down:
        return Qt::Key_Down;
    case CommandKey::LetterA:
        return Qt::Key_A;
    case CommandKey::LetterO:
        return Qt::Key_O;
    case CommandKey::F1:
        return Qt::Key_F1;
    }
    // Reached only for a value outside the enumeration.
    return 0;
}

// Sees the keys before the focused control does, so a list's own Ctrl+A or Ctrl+Up cannot
// take them first.
class KeyCommandFilter : public QObject {
public:
    KeyCommandFilter(HWND window, std::span<const KeyCommand> commands, QObject* parent)
        : QObject(parent), m_window(window), m_commands(commands)
    {
    }

protected:
    // ShortcutOverride comes before KeyPress; accepting it stops any shortcut from taking the key,
    // and the KeyPress that follows is consumed here before the focused control handles it.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) {
            return QObject::eventFilter(watched, event);
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is ignored so keypad keys match, but any other extra modifier blocks a
        // match: Ctrl+Shift+A does not trigger a Ctrl+A command.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        for (const KeyCommand& command : m_commands) {
            const Qt::KeyboardModifiers wanted =
                command.modifier == KeyModifier::Control ? Qt::ControlModifier : Qt::NoModifier;
            if (key->key() != QtKey(command.key) || modifiers != wanted) {
                continue;
            }
            if (event->type() == QEvent::ShortcutOverride) {
                // Claims the key so no shortcut elsewhere takes it.
                event->accept();
                return true;
            }
            // The first matching entry wins, and the key is consumed even when Send finds the
            // control disabled or hidden and sends nothing.
            Send(command.commandId);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Send(int commandId) const
    {
        CWnd* window = CWnd::FromHandle(m_window);
        // With no control of that id the message still goes out, with a null lParam.
        CWnd* control = window ? window->GetDlgItem(commandId) : nullptr;
        HWND controlHandle = nullptr;
        if (control) {
            QWidget* widget = control->Widget();
            if (!control->IsWindowEnabled() || (widget && widget->isHidden())) {
                return;
            }
            controlHandle = control->m_hWnd;
        }
        SendMessageA(m_window, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(commandId), BN_CLICKED),
                     reinterpret_cast<LPARAM>(controlHandle));
    }

    HWND m_window;
    std::span<const KeyCommand> m_commands;
};

} // namespace

void InstallKeyCommands(CWnd& window, std::span<const KeyCommand> commands)
{
    QWidget* widget = window.Widget();
    if (!widget) {
        return;
    }
    auto* filter = new KeyCommandFilter(window.m_hWnd, commands, widget);
    widget->installEventFilter(filter);
    // Controls added after this call are not filtered.
    for (QWidget* child : widget->findChildren<QWidget*>()) {
        child->installEventFilter(filter);
    }
}
