#include "platform/ui/KeyboardCues.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

bool IsNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Alt:
        return true;
    default:
        return false;
    }
}

// Qt's own flag for "focus moved by the keyboard" is the one its styles read to draw focus
// frames, so setting it shows the list's focused row too.
class CueFilter : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
            IsNavigationKey(static_cast<QKeyEvent*>(event)->key())) {
            QWidget* window = static_cast<QWidget*>(watched)->window();
            if (!window->testAttribute(Qt::WA_KeyboardFocusChange)) {
                window->setAttribute(Qt::WA_KeyboardFocusChange);
                if (QWidget* focused = window->focusWidget()) {
                    focused->update();
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void KeyboardCues::Install()
{
    static CueFilter* filter = nullptr;
    if (filter || !qApp) {
        return;
    }
    filter = new CueFilter;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

bool KeyboardCues::Shown(const QWidget* widget)
{
    return widget && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}
