/*
 * Implements the CWnd window wrapper over Qt widgets held in the window registry. A CWnd keeps
 * only a handle; each operation looks up the handle's record to reach its widget, style, icons,
 * timers and font, and does nothing or returns zero when no record exists. WindowProc first offers
 * a notification to the notifying child's OnChildNotify so it can be reflected, then to the first
 * matching message map entry, walking from derived to base maps, then to DefWindowProc. It also
 * saves the message in a thread-local so Default can replay it. A wrapper may own its widget
 * (AttachOwnedWidget) or just point at one (Attach, SubclassDlgItem).
 */
#include "platform/ui/CWnd.h"

#include "platform/ui/CDC.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/ControlFactory.h"
#include "platform/ui/DialogWidget.h"
#include "platform/ui/FileNameText.h"
#include "platform/ui/FontHandle.h"
#include "platform/ui/IconHandle.h"
#include "platform/ui/IconPainting.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WindowRegistry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

#include <algorithm>
#include <cstring>

namespace {

WindowRecord* RecordOf(HWND window)
{
    return WindowRegistry::Find(window);
}

// A command entry matches on both control id and code, a notify entry on idFrom and code from the
// NMHDR, and a reflected entry on the code alone, because the child's own wrapper receives it. Any
// other message matches by number alone.
bool Matches(const MessageMapEntry& entry, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (entry.message != message) {
        return false;
    }
    if (message == WM_COMMAND) {
        return entry.id == LOWORD(wParam) && entry.code == HIWORD(wParam);
    }
    if (message == WM_NOTIFY) {
        // A WM_NOTIFY without a header matches nothing.
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        return header && entry.id == header->idFrom && entry.code == header->code;
    }
    if (message == WM_REFLECT_BASE + WM_COMMAND) {
        return entry.code == HIWORD(wParam);
    }
    if (message == WM_REFLECT_BASE + WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        return header && entry.code == header->code;
    }
    return true;
}

const MessageMapEntry* FindEntry(const MessageMap* map, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Walks from the most derived map through the base links, and the first match in declaration
    // order wins, so a derived entry hides a base one for the same message.
    for (; map; map = map->base) {
        for (const MessageMapEntry& entry : map->entries) {
            if (Matches(entry, message, wParam, lParam)) {
                return &entry;
            }
        }
    }
    return nullptr;
}

// The colour message base lies CTLCOLOR_BTN below WM_CTLCOLORBTN, so message minus this value
// gives the CTLCOLOR_ kind.
constexpr UINT kFirstControlColour = WM_CTLCOLORBTN - CTLCOLOR_BTN;

bool IsControlColour(UINT message)
{
    // Strictly above the base, up to WM_CTLCOLORSTATIC inclusive.
    return message > kFirstControlColour && message <= WM_CTLCOLORSTATIC;
}

// The child control a notification comes from, or null when the message is none.
HWND NotifyingChild(UINT message, WPARAM, LPARAM lParam)
{
    // WM_COMMAND and colour requests carry the child's handle in lParam; a zero lParam gives no
    // child.
    if (message == WM_COMMAND || IsControlColour(message)) {
        return reinterpret_cast<HWND>(lParam);
    }
    if (message == WM_NOTIFY && lParam) {
        return reinterpret_cast<const NMHDR*>(lParam)->hwndFrom;
    }
    if (message == WM_DRAWITEM && lParam) {
        return reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem;
    }
    return nullptr;
}

struct CurrentMessage {
    CWnd* window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// The message the innermost WindowProc on this thread is handling; Default replays it.
thread_local CurrentMessage t_current{nullptr, 0, 0, 0};

QRect ScreenRectOf(const QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

int CopyText(const std::string& text, LPSTR buffer, int size)
{
    // A null buffer or a size of zero or less copies nothing, not even a terminator.
    if (!buffer || size <= 0) {
        return 0;
    }
    // Truncates to leave room for '\0': "Hello" into size 4 copies "Hel" and returns 3.
    const int copied = std::min(static_cast<int>(text.size()), size - 1);
    std::memcpy(buffer, text.data(), static_cast<std::size_t>(copied));
    buffer[copied] = '\0';
    return copied;
}

} // namespace

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    // An owned widget is deleted with the wrapper. Otherwise only the handle's link to this
    // wrapper is dropped, and the widget stays.
    if (m_ownedWidget) {
        DeleteOwnedWidget();
    } else if (m_hWnd) {
        Detach();
    }
}

CWnd* CWnd::FromHandle(HWND window)
{
    WindowRecord* record = RecordOf(window);
    return record ? record->target : nullptr;
}

CWnd* CWnd::GetFocus()
{
    // Null when the focus widget has no record or its record has no target.
    const WindowRecord* record = WindowRegistry::FindByWidget(QApplication::focusWidget());
    return record ? record->target : nullptr;
}

BOOL CWnd::Attach(HWND window)
{
    WindowRecord* record = RecordOf(window);
    if (!record) {
        return FALSE;
    }
    // A wrapper already on another window lets go of it first.
    if (m_hWnd) {
        Detach();
    }
    m_hWnd = window;
    // The record now routes messages to this wrapper; Detach later hands them back to the record's
    // own wrapper.
    record->target = this;
    return TRUE;
}

HWND CWnd::Detach()
{
    const HWND window = m_hWnd;
    if (WindowRecord* record = RecordOf(window); record && record->target == this) {
        CWnd* wrapper = record->wrapper.get();
        // Only when this wrapper is the current target: the record falls back to its own wrapper
        // object, or to none when that object is this one.
        record->target = wrapper != this ? wrapper : nullptr;
    }
    m_hWnd = nullptr;
    return window;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    // Attach fails for an id with no registered child, and PreSubclassWindow is then not called.
    if (!parent || !Attach(WindowRegistry::FindChild(parent->m_hWnd, static_cast<int>(id)))) {
        return FALSE;
    }
    PreSubclassWindow();
    return TRUE;
}

CWnd* CWnd::GetDlgItem(int id) const
{
    return FromHandle(WindowRegistry::FindChild(m_hWnd, id));
}

int CWnd::GetDlgCtrlID() const
{
    const WindowRecord* record = RecordOf(m_hWnd);
    return record ? record->controlId : 0;
}

CWnd* CWnd::GetParent() const
{
    const WindowRecord* record = RecordOf(m_hWnd);
    return record ? FromHandle(record->parent) : nullptr;
}

QWidget* CWnd::Widget() const
{
    const WindowRecord* record = RecordOf(m_hWnd);
    return record ? record->widget.data() : nullptr;
}

void CWnd::SetWindowTextA(LPCSTR text)
{
    QWidget* widget = Widget();
    if (!widget) {
        return;
    }
    const std::string bytes = text ? text : "";
    const QString value = ShownText(bytes);
    // The text goes to whatever the widget shows: the title for top-level windows, otherwise the
    // button, group box, label or line edit text.
    if (widget->isWindow()) {
        widget->setWindowTitle(value);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(value);
    } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        box->setTitle(value);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        // A label strips the '&' mnemonic unless its style has SS_NOPREFIX.
        label->setText((GetStyle() & SS_NOPREFIX) ? value : ControlFactory::StripPrefix(DisplayText(bytes).c_str()));
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(value);
    }
    // Both properties are set for every widget kind. GetWindowText reads windowText for kinds it
    // cannot query directly, and uses windowTextBytes to recover the original bytes.
    widget->setProperty("windowText", value);
    // A name that is not UTF-8 is shown escaped; reading the text back gives its bytes.
    widget->setProperty("windowTextBytes", QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

void CWnd::GetWindowText(std::string& text) const
{
    text.clear();
    QWidget* widget = Widget();
    if (!widget) {
        return;
    }
    QString value;
    if (widget->isWindow()) {
        value = widget->windowTitle();
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        value = edit->text();
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        value = button->text();
    } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        value = box->title();
    } else {
        // Labels and other widgets give back the stored text, not the displayed one, so a stripped
        // '&' comes back.
        value = widget->property("windowText").toString();
    }
    text = BytesOfShownText(value, widget->property("windowTextBytes").toByteArray().toStdString());
}

int CWnd::GetWindowTextA(LPSTR buffer, int size) const
{
    std::string text;
    GetWindowText(text);
    return CopyText(text, buffer, size);
}

void CWnd::SetDlgItemTextA(int id, LPCSTR text)
{
    if (CWnd* item = GetDlgItem(id)) {
        item->SetWindowTextA(text);
    }
}

UINT CWnd::GetDlgItemTextA(int id, LPSTR buffer, int size) const
{
    CWnd* item = GetDlgItem(id);
    if (!item) {
        // An unknown id still empties the buffer when one is given.
        CopyText({}, buffer, size);
        return 0;
    }
    return static_cast<UINT>(item->GetWindowTextA(buffer, size));
}

BOOL CWnd::ShowWindow(int command)
{
    QWidget* widget = Widget();
    if (!widget) {
        return FALSE;
    }
    // The result is the visibility before the call. isHidden means explicitly hidden, so a child
    // under a hidden parent counts as visible here.
    const BOOL wasVisible = widget->isHidden() ? FALSE : TRUE;
    switch (command) {
    case SW_HIDE:
        widget->hide();
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
        widget->showMinimized();
        break;
    case SW_MAXIMIZE:
        widget->showMaximized();
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        // Only a top-level window has a normal, non-minimized state; a child is just shown.
        if (widget->isWindow()) {
            widget->showNormal();
        } else {
            widget->show();
        }
        break;
    // Any other command, SW_SHOW among them, just shows the widget.
    default:
        widget->show();
        break;
    }
    return wasVisible;
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    QWidget* widget = Widget();
    if (!widget) {
        return FALSE;
    }
    // The result is TRUE when the window was disabled before the call.
    const BOOL wasDisabled = widget->isEnabled() ? FALSE : TRUE;
    widget->setEnabled(enable != FALSE);
    return wasDisabled;
}

BOOL CWnd::IsWindowVisible() const
{
    QWidget* widget = Widget();
    return widget && widget->isVisible() ? TRUE : FALSE;
}

BOOL CWnd::IsWindowEnabled() const
{
    QWidget* widget = Widget();
    return widget && widget->isEnabled() ? TRUE : FALSE;
}

BOOL CWnd::IsIconic() const
{
    QWidget* widget = Widget();
    // A child widget is never iconic.
    return widget && widget->isWindow() && widget->isMinimized() ? TRUE : FALSE;
}

DWORD CWnd::GetStyle() const
{
    const WindowRecord* record = RecordOf(m_hWnd);
    if (!record || !record->widget) {
        return 0;
    }
    DWORD style = record->style;
    // WS_VISIBLE and WS_DISABLED come from the widget, overriding those bits of the stored style.
    style = record->widget->isHidden() ? (style & ~WS_VISIBLE) : (style | WS_VISIBLE);
    style = record->widget->isEnabled() ? (style & ~WS_DISABLED) : (style | WS_DISABLED);
    return style;
}

CWnd* CWnd::SetFocus()
{
    // Returns the wrapper that had focus before. A top-level window is activated first so the
    // focus lands in an active window.
    CWnd* previous = GetFocus();
    if (QWidget* widget = Widget()) {
        if (widget->isWindow()) {
            widget->activateWindow();
        }
        widget->setFocus(Qt::OtherFocusReason);
    }
    return previous;
}

namespace {

// A vector icon is drawn at each size a desktop asks for, so the title bar and the task list
// show it sharp; a pixel icon has the one size it has.
QIcon WindowIconOf(const HICON__& icon)
{
    // An icon without shapes is a single pixel image. Otherwise seven pixmaps from 16 to 256
    // pixels are rendered at scale 1.
    if (icon.shapes.empty()) {
        return QIcon(QPixmap::fromImage(icon.image));
    }
    QIcon sizes;
    for (int side : {16, 24, 32, 48, 64, 128, 256}) {
        sizes.addPixmap(QPixmap::fromImage(RenderIconPicture(icon, side, 1.0)));
    }
    return sizes;
}

} // namespace

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon)
{
    WindowRecord* record = RecordOf(m_hWnd);
    if (!record) {
        return nullptr;
    }
    HICON& slot = bigIcon ? record->bigIcon : record->smallIcon;
    const HICON previous = slot;
    slot = icon;
    // A big icon always replaces the shown icon, but a small one only while no big icon is set.
    // Setting null stores null and leaves the shown icon as it was.
    if (record->widget && icon && (bigIcon || !record->bigIcon)) {
        record->widget->setWindowIcon(WindowIconOf(*icon));
    }
    return previous;
}

HICON CWnd::GetIcon(BOOL bigIcon) const
{
    const WindowRecord* record = RecordOf(m_hWnd);
    if (!record) {
        return nullptr;
    }
    return bigIcon ? record->bigIcon : record->smallIcon;
}

void CWnd::GetClientRect(RECT* rect) const
{
    // The client origin is 0,0, and a missing widget gives an empty rectangle; rect must not be
    // null.
    QWidget* widget = Widget();
    *rect = widget ? RECT{0, 0, widget->width(), widget->height()} : RECT{0, 0, 0, 0};
}

void CWnd::GetWindowRectInParent(RECT* rect) const
{
    QWidget* widget = Widget();
    if (!widget) {
        *rect = {0, 0, 0, 0};
    } else if (widget->isWindow()) {
        *rect = {0, 0, widget->width(), widget->height()};
    } else {
        const QRect geometry = widget->geometry();
        *rect = {geometry.left(), geometry.top(), geometry.left() + geometry.width(),
                 geometry.top() + geometry.height()};
    }
}

void CWnd::GetWindowRect(RECT* rect) const
{
    QWidget* widget = Widget();
    if (!widget) {
        *rect = {0, 0, 0, 0};
        return;
    }
    // A top-level window's rectangle includes the frame the window manager draws around it.
    const QRect area = widget->isWindow() ? widget->frameGeometry() : ScreenRectOf(widget);
    *rect = {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

void CWnd::ScreenToClient(POINT* point) const
{
    if (QWidget* widget = Widget()) {
        const QPoint local = widget->mapFromGlobal(QPoint(point->x, point->y));
        *point = {local.x(), local.y()};
    }
}

void CWnd::ScreenToClient(RECT* rect) const
{
    // Both corners are mapped separately; the rectangle keeps its size because the mapping is a
    // pure translation.
    POINT topLeft{rect->left, rect->top};
    POINT bottomRight{rect->right, rect->bottom};
    ScreenToClient(&topLeft);
    ScreenToClient(&bottomRight);
    *rect = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

void CWnd::ClientToScreen(POINT* point) const
{
    if (QWidget* widget = Widget()) {
        const QPoint global = widget->mapToGlobal(QPoint(point->x, point->y));
        *point = {global.x(), global.y()};
    }
}

void CWnd::ClientToScreen(RECT* rect) const
{
    POINT topLeft{rect->left, rect->top};
    POINT bottomRight{rect->right, rect->bottom};
    ClientToScreen(&topLeft);
    ClientToScreen(&bottomRight);
    *rect = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags)
{
    WindowRecord* record = RecordOf(m_hWnd);
    if (!record) {
        return FALSE;
    }
    const DWORD before = record->style;
    // Only the stored style changes. Adding WS_VISIBLE or WS_DISABLED here neither shows nor
    // disables the widget, and GetStyle still reports those bits from the widget.
    record->style = (before & ~remove) | add;
    // SWP_FRAMECHANGED only schedules a repaint.
    if ((flags & SWP_FRAMECHANGED) && record->widget) {
        record->widget->update();
    }
    // TRUE only when the stored style actually changed.
    return before != record->style ? TRUE : FALSE;
}

CWnd* CWnd::GetNextDlgTabItem(CWnd* control, BOOL previous) const
{
    const WindowRecord* dialog = RecordOf(m_hWnd);
    if (!dialog || !dialog->widget) {
        return nullptr;
    }
    // Template order is creation order, which is also handle order.
    std::vector<const WindowRecord*> stops;
    // Stops are direct child widgets registered as children of this window that have WS_TABSTOP
    // and are shown and enabled.
    for (QWidget* child : dialog->widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const WindowRecord* record = WindowRegistry::FindByWidget(child);
        if (record && record->parent == m_hWnd && (record->style & WS_TABSTOP) && !child->isHidden() &&
            child->isEnabled()) {
            stops.push_back(record);
        }
    }
    if (stops.empty()) {
        return nullptr;
    }
    std::sort(stops.begin(), stops.end(),
              [](const WindowRecord* a, const WindowRecord* b) { return a->handle < b->handle; });
    // For example, with stops h1 < h2 < h3 and a control handle between h2 and h3, forward gives
    // h3 and backward gives h2.
    const HWND from = control ? control->m_hWnd : nullptr;
    auto position =
        std::find_if(stops.begin(), stops.end(), [from](const WindowRecord* record) { return record->handle == from; });
    std::size_t index = 0;
    if (position == stops.end()) {
        // The control is no tab stop (disabled, say): go on from its place in the order.
        const auto after = std::find_if(stops.begin(), stops.end(),
                                        [from](const WindowRecord* record) { return record->handle > from; });
        const std::size_t next = static_cast<std::size_t>(after - stops.begin());
        index = previous ? (next + stops.size() - 1) % stops.size() : next % stops.size();
    } else {
        const std::size_t here = static_cast<std::size_t>(position - stops.begin());
        // Wraps around both ways: forward from the last stop gives the first, and backward from
        // the first gives the last.
        index = previous ? (here + stops.size() - 1) % stops.size() : (here + 1) % stops.size();
    }
    return FromHandle(stops[index]->handle);
}

void CWnd::Invalidate(BOOL)
{
    if (QWidget* widget = Widget()) {
        // The erase flag is ignored; update only schedules a repaint.
        widget->update();
    }
}

void CWnd::InvalidateRect(const RECT* rect, BOOL)
{
    QWidget* widget = Widget();
    if (!widget) {
        return;
    }
    if (!rect) {
        widget->update();
        return;
    }
    const QRect area(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    // The part inside the widget repaints in the widget. When the area reaches outside, the parent
    // repaints it, shifted by the widget's position into the parent's coordinates.
    widget->update(area.intersected(widget->rect()));
    if (QWidget* parent = widget->parentWidget(); parent && !widget->rect().contains(area)) {
        parent->update(area.translated(widget->pos()));
    }
}

BOOL CWnd::SetWindowPos(const CWnd*, int x, int y, int width, int height, UINT flags)
{
    QWidget* widget = Widget();
    if (!widget) {
        return FALSE;
    }
    if (!(flags & SWP_NOMOVE)) {
        // The z-order window argument is ignored.
        widget->move(x, y);
    }
    if (!(flags & SWP_NOSIZE)) {
        // Negative sizes are clamped to 0.
        widget->resize(std::max(width, 0), std::max(height, 0));
    }
    return TRUE;
}

void CWnd::UpdateWindow()
{
    if (QWidget* widget = Widget()) {
        // repaint paints at once, where update would only schedule it.
        widget->repaint();
    }
}

BOOL CWnd::DestroyWindow()
{
    QWidget* widget = Widget();
    if (!widget) {
        return FALSE;
    }
    // WM_DESTROY is sent while the widget still exists, so handlers can still read it.
    SendMessage(WM_DESTROY);
    if (m_ownedWidget) {
        DeleteOwnedWidget();
    } else {
        delete widget;
    }
    return TRUE;
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return PostMessageA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendMessageA(m_hWnd, message, wParam, lParam);
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, void*)
{
    WindowRecord* record = RecordOf(m_hWnd);
    // Id 0 is refused and returns 0.
    if (!record || id == 0) {
        return 0;
    }
    // operator[] makes an empty slot for a new id. A known id reuses its timer and restarts it
    // with the new interval.
    std::unique_ptr<QTimer>& timer = record->timers[id];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        const HWND window = m_hWnd;
        // The lambda captures the handle and delivers by it, not through this object.
        QObject::connect(timer.get(), &QTimer::timeout, [window, id] {
            // A timer message carries where the pointer is when it arrives.
            ControlEvents::TakePointerPosition();
            WindowRegistry::Deliver(window, WM_TIMER, static_cast<WPARAM>(id), 0);
        });
    }
    // QTimer takes an int, so intervals above 0x7FFFFFFF milliseconds are capped.
    timer->start(static_cast<int>(std::min<UINT>(elapse, 0x7FFFFFFF)));
    return id;
}

BOOL CWnd::KillTimer(UINT_PTR id)
{
    WindowRecord* record = RecordOf(m_hWnd);
    if (!record) {
        return FALSE;
    }
    auto found = record->timers.find(id);
    // FALSE for an unknown id or an already stopped timer.
    if (found == record->timers.end() || !found->second->isActive()) {
        return FALSE;
    }
    // Stopped, not deleted: KillTimer may run inside this timer's own WM_TIMER.
    found->second->stop();
    return TRUE;
}

void CWnd::DragAcceptFiles(BOOL accept)
{
    if (QWidget* widget = Widget()) {
        widget->setAcceptDrops(accept != FALSE);
    }
}

CMenu* CWnd::GetSystemMenu(BOOL revert)
{
    WindowRecord* record = RecordOf(m_hWnd);
    // Only records with a zero kind get a system menu; controls get none.
    if (!record || record->kind) {
        return nullptr;
    }
    if (revert) {
        // revert drops the menu and returns null; the next call makes a fresh, empty one.
        record->systemMenu.reset();
        return nullptr;
    }
    if (!record->systemMenu) {
        record->systemMenu = std::make_unique<CMenu>();
    }
    return record->systemMenu.get();
}

int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type)
{
    // A null caption uses the application's name.
    return MessageBoxA(m_hWnd, text, caption ? caption : AfxGetAppName(), type);
}

void CWnd::WinHelp(ULONG_PTR data, UINT command)
{
    // The help file name is the application name plus ".hlp"; if WinHelpA fails, a message box
    // tells the user.
    const std::string helpFile = std::string(AfxGetAppName()) + ".hlp";
    if (!WinHelpA(m_hWnd, helpFile.c_str(), command, data)) {
        AfxMessageBox("Failed to launch help.");
    }
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Saves the enclosing message and restores it on every return, so after a nested WindowProc,
    // Default still replays the outer message.
    const CurrentMessage outer = t_current;
    t_current = {this, message, wParam, lParam};
    struct Restore {
        CurrentMessage saved;
        ~Restore() { t_current = saved; }
    } restore{outer};

    // A notification from a direct child goes first to the child's wrapper, to be handled as a
    // reflected message. When the child handles it, the parent's map never sees it.
    if (const HWND child = NotifyingChild(message, wParam, lParam); child && child != m_hWnd) {
        const WindowRecord* record = RecordOf(child);
        if (record && record->parent == m_hWnd && record->target) {
            LRESULT result = 0;
            if (record->target->OnChildNotify(message, wParam, lParam, &result)) {
                return result;
            }
        }
    }
    if (const MessageMapEntry* entry = FindEntry(GetMessageMap(), message, wParam, lParam)) {
        return entry->thunk(*this, wParam, lParam);
    }
    // With no map entry matching, the message gets the default handling.
    return DefWindowProc(message, wParam, lParam);
}

void CWnd::PreSubclassWindow() { }

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // Colour requests reflect as one WM_CTLCOLOR message; others reflect as WM_REFLECT_BASE plus
    // their own number.
    const UINT reflected = WM_REFLECT_BASE + (IsControlColour(message) ? WM_CTLCOLOR : message);
    // A reflected colour request carries its CTLCOLOR_ kind, the distance from the first kind.
    const LPARAM reflectedLParam =
        IsControlColour(message) ? static_cast<LPARAM>(message - kFirstControlColour) : lParam;
    const MessageMapEntry* entry = FindEntry(GetMessageMap(), reflected, wParam, reflectedLParam);
    if (!entry) {
        return FALSE;
    }
    const LRESULT answer = entry->thunk(*this, wParam, reflectedLParam);
    // A zero answer counts as unhandled, so the parent still gets the message.
    if (answer == 0) {
        return FALSE;
    }
    *result = IsControlColour(message) || message == WM_NOTIFY || message == WM_DRAWITEM ? answer : 0;
    return TRUE;
}

LRESULT CWnd::Default()
{
    // Outside a WindowProc of this object, Default does nothing and returns 0.
    if (t_current.window != this) {
        return 0;
    }
    return DefWindowProc(t_current.message, t_current.wParam, t_current.lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of the command are masked off before the SC_ codes are compared.
        switch (static_cast<UINT>(wParam) & 0xFFF0) {
        case SC_CLOSE:
            SendMessage(WM_CLOSE);
            break;
        case SC_MINIMIZE:
            ShowWindow(SW_MINIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(SW_RESTORE);
            break;
        default:
            break;
        }
        return 0;
    case WM_CONTEXTMENU:
        // A dialog offers its system menu's items; the keyboard's request shows them at the
        // window's top left corner.
        if (auto* dialog = dynamic_cast<DialogWidget*>(Widget())) {
            const auto packed = static_cast<DWORD>(lParam);
            // An lParam of -1 marks a keyboard request. Otherwise x and y are packed as signed
            // 16-bit values, x low and y high, so negative coordinates on screens left of or above
            // the primary survive.
            const QPoint global = lParam == static_cast<LPARAM>(-1)
                ? dialog->mapToGlobal(QPoint(0, 0))
                : QPoint(static_cast<short>(LOWORD(packed)), static_cast<short>(HIWORD(packed)));
            dialog->ShowSystemMenu(global);
        }
        return 0;
    case WM_ICONERASEBKGND:
        if (CDC* context = CDC::FromHandle(reinterpret_cast<HDC>(wParam))) {
            RECT client;
            GetClientRect(&client);
            context->EraseBackground(&client);
        }
        // Reports the background as erased even when the handle has no device context.
        return 1;
    case WM_SETTEXT:
        SetWindowTextA(reinterpret_cast<LPCSTR>(lParam));
        return TRUE;
    case WM_SETFONT:
        if (WindowRecord* record = RecordOf(m_hWnd); record && record->widget) {
            record->font = reinterpret_cast<HFONT>(wParam);
            record->widget->setFont(QtFontOf(record->font));
            // A nonzero low word of lParam asks for a redraw.
            if (LOWORD(static_cast<std::uintptr_t>(lParam))) {
                record->widget->update();
            }
        }
        return 0;
    case WM_GETFONT: {
        // A control whose font was never set is drawn in the dialog font, the stock GUI font.
        const WindowRecord* record = RecordOf(m_hWnd);
        const HFONT font = record && record->font ? record->font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        return reinterpret_cast<LRESULT>(font);
    }
    case BM_CLICK:
        if (auto* button = qobject_cast<QAbstractButton*>(Widget())) {
            button->click();
        }
        return 0;
    case BM_GETCHECK:
        if (auto* button = qobject_cast<QAbstractButton*>(Widget())) {
            return button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
        }
        return BST_UNCHECKED;
    case BM_SETCHECK:
        if (auto* button = qobject_cast<QAbstractButton*>(Widget())) {
            // Only BST_CHECKED checks the button; any other value unchecks it.
            button->setChecked(wParam == BST_CHECKED);
        }
        return 0;
    default:
        return 0;
    }
}

const MessageMap* CWnd::GetMessageMap() const
{
    // The base class has no map, so FindEntry's walk ends here.
    return nullptr;
}

void CWnd::OnClose()
{
    // The default close destroys the window.
    DefWindowProc(WM_CLOSE, 0, 0);
}

void CWnd::OnDestroy() { }

void CWnd::OnPaint() { }

void CWnd::OnTimer(UINT_PTR) { }

void CWnd::OnSysCommand(UINT command, LPARAM position)
{
    // Passes system commands to the default handling, which closes, minimizes or restores.
    DefWindowProc(WM_SYSCOMMAND, command, position);
}

void CWnd::OnDropFiles(HDROP) { }

void CWnd::AttachOwnedWidget(std::unique_ptr<QWidget> widget, HWND owner)
{
    m_ownedWidget = std::move(widget);
    // The registry assigns the handle, and owner becomes the record's parent.
    WindowRecord& record = WindowRegistry::Register(m_ownedWidget.get(), owner);
    record.target = this;
    m_hWnd = record.handle;
}

void CWnd::DeleteOwnedWidget()
{
    // The registry forgets the window (and clears m_hWnd) as the widget goes.
    m_ownedWidget.reset();
    m_hWnd = nullptr;
}
