/*
 * Turns Qt events on registered widgets into window messages through one shared event filter.
 * Mouse events go through PreTranslate and then WindowRegistry::Deliver, and a mouse move first
 * asks the window for a cursor with WM_SETCURSOR. The filter also keeps the state that the free
 * functions at the end read: the last pointer position, the widget under the mouse and the windows
 * waiting for a leave. After each delivery the code looks the handle up again, because a handler
 * may destroy its window, and it then touches nothing else. Returning true keeps Qt from handling
 * the event.
 */
#include "platform/ui/ControlEvents.h"

#include "platform/ui/CDC.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/GdiObject.h"
#include "platform/ui/IconHandle.h"
#include "platform/ui/KeyboardCues.h"
#include "platform/ui/WindowRegistry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>

#include <unordered_set>

namespace {

// A device context on a painter this file made.
class WidgetDC : public CDC {
public:
    // Destroyed before the QPainter it wraps, because it is declared after it, so the painter is
    // detached while it still exists.
    explicit WidgetDC(QPainter* painter) { SetPainter(painter); }
    ~WidgetDC() override { SetPainter(nullptr); }
};

class EventFilter : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* event) override;

    // Handles that asked for one WM_MOUSELEAVE; each is erased when that message is sent.
    std::unordered_set<HWND> m_trackingLeave;
    // Screen position reported by GetMessagePos; set by each mouse message and by
    // TakePointerPosition.
    QPoint m_lastMousePosition;
    QPointer<QWidget> m_mouseWidget;
    // Non-null only while ChooseCursor is delivering WM_SETCURSOR; CursorChosen then only sets
    // m_cursorChosen.
    QPointer<QWidget> m_choosingCursorFor;
    bool m_cursorChosen = false;
    // True while a rewritten press is being sent back to the widget, so eventFilter lets it
    // through untouched.
    bool m_resending = false;

private:
    bool MouseEvent(QWidget* widget, WindowRecord& record, QMouseEvent* event);
    void ChooseCursor(QWidget* widget, const WindowRecord& record, UINT mouseMessage);
    bool PaintOwnerDrawn(QWidget* widget, const WindowRecord& record);
};

EventFilter& Filter()
{
    // Made on first use and never deleted, so every widget that installed it keeps a live filter.
    static EventFilter* filter = new EventFilter;
    return *filter;
}

// Milliseconds since the first call, so the first message has time 0; the value wraps when it
// overflows 32 bits.
DWORD MessageTime()
{
    static QElapsedTimer clock;
    if (!clock.isValid()) {
        clock.start();
    }
    return static_cast<DWORD>(clock.elapsed());
}

QCursor CursorOf(HCURSOR cursor)
{
    // A non-negative systemShape is a Qt cursor shape; otherwise the handle holds an image with
    // its own hot spot.
    if (cursor->systemShape >= 0) {
        return QCursor(static_cast<Qt::CursorShape>(cursor->systemShape));
    }
    return QCursor(QPixmap::fromImage(cursor->image), cursor->hotSpot.x(), cursor->hotSpot.y());
}

bool IsStatic(const WindowRecord& record)
{
    return record.kind == ControlKind::StaticText || record.kind == ControlKind::StaticBlackRect ||
        record.kind == ControlKind::StaticBlackFrame;
}

bool IsOwnerDrawnButton(const WindowRecord& record)
{
    return (record.kind == ControlKind::PushButton || record.kind == ControlKind::DefaultPushButton) &&
        (record.style & BS_TYPEMASK) == BS_OWNERDRAW;
}

// The mouse message of a Qt mouse event, 0 for those that have none.
UINT MessageOf(const QMouseEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        return WM_MOUSEMOVE;
    case QEvent::MouseButtonPress:
        // Only the left button has messages; right and middle presses give 0, so Qt handles them
        // without a message.
        return event->button() == Qt::LeftButton ? WM_LBUTTONDOWN : 0;
    case QEvent::MouseButtonRelease:
        return event->button() == Qt::LeftButton ? WM_LBUTTONUP : 0;
    case QEvent::MouseButtonDblClick:
        return event->button() == Qt::LeftButton ? WM_LBUTTONDBLCLK : 0;
    default:
        return 0;
    }
}

// Reports only the left and right buttons; other buttons and modifier keys are not put in wParam.
WPARAM KeysOf(const QMouseEvent* event)
{
    WPARAM keys = 0;
    if (event->buttons() & Qt::LeftButton) {
        keys |= MK_LBUTTON;
    }
    if (event->buttons() & Qt::RightButton) {
        keys |= MK_RBUTTON;
    }
    return keys;
}

// Offers the message to the window and then each parent; TRUE when one of them drops it.
bool PreTranslate(MSG& message)
{
    // Stops at the first window that is not registered. A record without a target is skipped, but
    // the walk goes on to its parent.
    for (HWND window = message.hwnd; window;) {
        const WindowRecord* record = WindowRegistry::Find(window);
        if (!record) {
            break;
        }
        if (record->target && record->target->PreTranslateMessage(&message)) {
            return true;
        }
        window = record->parent;
    }
    return false;
}

// The handler answers nonzero and calls SetCursor to choose a cursor. If it answers nonzero
// without calling SetCursor, the widget keeps its cursor. An answer of 0 clears the widget's
// cursor, so Qt's default applies.
void EventFilter::ChooseCursor(QWidget* widget, const WindowRecord& record, UINT mouseMessage)
{
    m_choosingCursorFor = widget;
    m_cursorChosen = false;
    const HWND handle = record.handle;
    const LRESULT answer = WindowRegistry::Deliver(handle, WM_SETCURSOR, reinterpret_cast<WPARAM>(handle),
                                                   MAKELPARAM(HTCLIENT, static_cast<int>(mouseMessage)));
    m_choosingCursorFor = nullptr;
    if (!WindowRegistry::Find(handle)) {
        return;
    }
    if (answer && m_cursorChosen && GetCursor()) {
        widget->setCursor(CursorOf(GetCursor()));
    } else if (!answer) {
        widget->unsetCursor();
    }
}

// Returns false only when the widget's own Qt handling should still run after the window's
// handler.
bool EventFilter::MouseEvent(QWidget* widget, WindowRecord& record, QMouseEvent* event)
{
    const UINT kind = MessageOf(event);
    if (kind == 0) {
        return false;
    }
    const QPoint local = event->position().toPoint();
    const QPoint global = event->globalPosition().toPoint();
    // Saved before any delivery, so GetMessagePos and CursorChosen see this event while handlers
    // run.
    m_lastMousePosition = global;
    m_mouseWidget = widget;
    const HWND handle = record.handle;
    if (kind == WM_MOUSEMOVE) {
        ChooseCursor(widget, record, kind);
        if (!WindowRegistry::Find(handle)) {
            return true;
        }
    }
    // lParam packs the client point in 16-bit halves. For example (10, 20) becomes 0x0014000A, and
    // x = -1 is stored as 0xFFFF and read back as -1 by GET_X_LPARAM.
    MSG message{handle, kind, KeysOf(event), MAKELPARAM(local.x(), local.y()), MessageTime(), {global.x(), global.y()}};
    if (PreTranslate(message)) {
        return true;
    }
    if (!WindowRegistry::Find(handle)) {
        return true;
    }
    // A PreTranslateMessage may have rewritten the message, so what is delivered comes from
    // `message` and not from `kind`.
    WindowRegistry::Deliver(handle, message.message, message.wParam, message.lParam);
    WindowRecord* alive = WindowRegistry::Find(handle);
    if (!alive || !alive->widget) {
        return true;
    }
    // The click notice replaces the widget's own handling, so the event is consumed.
    if (IsStatic(*alive) && (alive->style & SS_NOTIFY) && alive->parent &&
        (message.message == WM_LBUTTONDOWN || message.message == WM_LBUTTONDBLCLK)) {
        const WORD code = message.message == WM_LBUTTONDOWN ? STN_CLICKED : STN_DBLCLK;
        SendMessageA(alive->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(alive->controlId), code),
                     reinterpret_cast<LPARAM>(handle));
        return true;
    }
    if (message.message != kind && message.message == WM_LBUTTONDOWN) {
        // Rewritten (a double click taken as a second click): the widget sees a press.
        QMouseEvent press(QEvent::MouseButtonPress, event->position(), event->globalPosition(), Qt::LeftButton,
                          event->buttons() | Qt::LeftButton, event->modifiers());
        // The flag makes eventFilter return false for this press, so it reaches the widget without
        // being delivered to the window a second time.
        m_resending = true;
        QCoreApplication::sendEvent(widget, &press);
        m_resending = false;
        return true;
    }
    return false;
}

bool EventFilter::PaintOwnerDrawn(QWidget* widget, const WindowRecord& record)
{
    QPainter painter(widget);
    WidgetDC context(&painter);
    const HWND handle = record.handle;
    const HWND parent = record.parent;
    const RECT face{0, 0, widget->width(), widget->height()};
    // The parent answers with a brush. A null or hollow brush leaves the face unpainted before
    // WM_DRAWITEM.
    const auto brush = reinterpret_cast<HBRUSH>(SendMessageA(
        parent, WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(context.m_hDC), reinterpret_cast<LPARAM>(handle)));
    if (brush && !brush->IsHollow()) {
        context.FillSolidRect(&face, ColorRefOf(brush->Colour()));
    }
    UINT state = 0;
    if (const auto* button = qobject_cast<QAbstractButton*>(widget); button && button->isDown()) {
        state |= ODS_SELECTED;
    }
    if (widget->hasFocus()) {
        state |= ODS_FOCUS;
    }
    if (!KeyboardCues::Shown(widget)) {
        state |= ODS_NOFOCUSRECT;
    }
    if (!widget->isEnabled()) {
        state |= ODS_DISABLED;
    }
    DRAWITEMSTRUCT item{
        ODT_BUTTON, static_cast<UINT>(record.controlId), 0, ODA_DRAWENTIRE, state, handle, context.m_hDC, face, 0};
    SendMessageA(parent, WM_DRAWITEM, static_cast<WPARAM>(record.controlId), reinterpret_cast<LPARAM>(&item));
    // Always true, so Qt never paints its own button over what the parent drew.
    return true;
}

bool EventFilter::eventFilter(QObject* object, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(object);
    WindowRecord* record = widget ? WindowRegistry::FindByWidget(widget) : nullptr;
    // Events of unregistered objects, and the press MouseEvent sends back, go on to Qt untouched.
    if (!record || m_resending) {
        return false;
    }
    const HWND handle = record->handle;
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return MouseEvent(widget, *record, static_cast<QMouseEvent*>(event));
    case QEvent::Leave:
        if (m_mouseWidget == widget) {
            m_mouseWidget = nullptr;
        }
        // The leave is sent only when TrackMouseEvent asked for it; erasing first makes it a
        // one-time message.
        if (m_trackingLeave.erase(handle) != 0) {
            WindowRegistry::Deliver(handle, WM_MOUSELEAVE, 0, 0);
        }
        return false;
    case QEvent::FocusIn:
        // The state cases deliver a message and still return false, so Qt keeps its own focus,
        // enabling and palette handling.
        WindowRegistry::Deliver(handle, WM_SETFOCUS, 0, 0);
        return false;
    case QEvent::FocusOut:
        WindowRegistry::Deliver(handle, WM_KILLFOCUS, 0, 0);
        return false;
    case QEvent::EnabledChange:
        WindowRegistry::Deliver(handle, WM_ENABLE, widget->isEnabled() ? TRUE : FALSE, 0);
        return false;
    case QEvent::ActivationChange:
        WindowRegistry::Deliver(handle, WM_ACTIVATE, widget->isActiveWindow() ? WA_ACTIVE : WA_INACTIVE, 0);
        return false;
    case QEvent::ApplicationPaletteChange:
        WindowRegistry::Deliver(handle, WM_SYSCOLORCHANGE, 0, 0);
        return false;
    case QEvent::Paint:
        return IsOwnerDrawnButton(*record) && PaintOwnerDrawn(widget, *record);
    default:
        return false;
    }
}

} // namespace

void ControlEvents::Install(QWidget* widget)
{
    KeyboardCues::Install();
    // Without tracking, Qt reports moves only while a button is held, so hovering would send no
    // WM_MOUSEMOVE or WM_SETCURSOR.
    widget->setMouseTracking(true);
    widget->installEventFilter(&Filter());
}

void ControlEvents::CursorChosen(HCURSOR cursor)
{
    EventFilter& filter = Filter();
    // Inside a WM_SETCURSOR delivery, ChooseCursor applies the cursor once the handler answers, so
    // here it is only noted.
    if (filter.m_choosingCursorFor) {
        filter.m_cursorChosen = true;
        return;
    }
    // A SetCursor outside WM_SETCURSOR changes the widget last seen under the mouse; a null cursor
    // restores Qt's default.
    if (QWidget* widget = filter.m_mouseWidget) {
        if (cursor) {
            widget->setCursor(CursorOf(cursor));
        } else {
            widget->unsetCursor();
        }
    }
}

void ControlEvents::TakePointerPosition()
{
    Filter().m_lastMousePosition = QCursor::pos();
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* request)
{
    // Only leave tracking is handled; a request without TME_LEAVE fails, and so does a cancel
    // without TME_LEAVE.
    if (!request || !(request->dwFlags & TME_LEAVE)) {
        return FALSE;
    }
    const WindowRecord* record = WindowRegistry::Find(request->hwndTrack);
    if (!record || !record->widget) {
        return FALSE;
    }
    EventFilter& filter = Filter();
    if (request->dwFlags & TME_CANCEL) {
        filter.m_trackingLeave.erase(request->hwndTrack);
        return TRUE;
    }
    if (!record->widget->underMouse() && filter.m_mouseWidget != record->widget) {
        // Not over the window: the leave has happened already.
        PostMessageA(request->hwndTrack, WM_MOUSELEAVE, 0, 0);
        return TRUE;
    }
    // Inserting a handle twice still gives one leave message.
    filter.m_trackingLeave.insert(request->hwndTrack);
    return TRUE;
}

DWORD GetMessagePos()
{
    const QPoint position = Filter().m_lastMousePosition;
    // Packed like MAKELPARAM, so a negative screen coordinate is kept only in its low 16 bits.
    return static_cast<DWORD>(MAKELPARAM(position.x(), position.y()));
}

HWND WindowFromPoint(POINT point)
{
    // Starts at the innermost Qt widget and climbs, so a child widget inside a control reports the
    // control's window.
    for (QWidget* widget = QApplication::widgetAt(point.x, point.y); widget; widget = widget->parentWidget()) {
        if (const WindowRecord* record = WindowRegistry::FindByWidget(widget)) {
            return record->handle;
        }
    }
    return nullptr;
}

HWND GetActiveWindow()
{
    const WindowRecord* record = WindowRegistry::FindByWidget(QApplication::activeWindow());
    return record ? record->handle : nullptr;
}
