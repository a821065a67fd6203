/*
 * Implements tooltips on Qt's QToolTip. AddTool records a Tool and installs one shared event
 * filter, the Watcher, on the tool's widget. When that widget gets a ToolTip event, the watcher
 * finds the first tool of that window containing the point and shows its DisplayText, wrapped to
 * the maximum width, for as long as the mouse stays in the tool's area. The control remembers the
 * last tip shown and where, so UpdateTipText can redraw a visible tip in place. Create must come
 * before AddTool, because both the handle and the watcher come from it.
 */
#include "platform/ui/CToolTipCtrl.h"

#include "platform/ui/FileNameText.h"
#include "platform/ui/WindowRegistry.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QStringList>
#include <QToolTip>

namespace {

QString Wrap(const QString& text, int maxWidth)
{
    // A negative width means no limit, so the text comes back unchanged.
    if (maxWidth < 0) {
        return text;
    }
    const QFontMetrics metrics(QToolTip::font());
    QStringList lines;
    for (const QString& paragraph : text.split(u'\n')) {
        QString line;
        // Words split on single spaces with empty parts skipped, so runs of spaces collapse to
        // one.
        for (const QString& word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
            const QString longer = line.isEmpty() ? word : line + u' ' + word;
            // A break needs a word already on the line, so a word wider than maxWidth on its own
            // still takes a line unbroken.
            if (!line.isEmpty() && metrics.horizontalAdvance(longer) > maxWidth) {
                lines.append(line);
                line = word;
            } else {
                line = longer;
            }
        }
        // Each paragraph adds at least one line, so explicit '\n' breaks and empty lines survive.
        lines.append(line);
    }
    return lines.join(u'\n');
}

void Describe(QWidget* widget, const std::string& text)
{
    const QString value = ShownText(text);
    widget->setAccessibleDescription(value);
    // Only a button showing no text of its own gets the tip as its accessible name; a button with
    // a caption keeps its own name.
    if (auto* button = qobject_cast<QAbstractButton*>(widget); button && button->text().isEmpty()) {
        button->setAccessibleName(value);
    }
}

// Shows the tip of a tool when Qt asks a tool's widget for its tooltip.
class Watcher : public QObject {
public:
    explicit Watcher(CToolTipCtrl& owner) : m_owner(owner) { }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip) {
            return false;
        }
        auto* widget = qobject_cast<QWidget*>(object);
        // An unregistered widget's event goes on to Qt unhandled.
        const WindowRecord* record = widget ? WindowRegistry::FindByWidget(widget) : nullptr;
        if (!record) {
            return false;
        }
        const QPoint position = static_cast<QHelpEvent*>(event)->pos();
        const CToolTipCtrl::Tool* tool = FindAt(record->handle, position);
        // Once the widget is registered the event is consumed, so Qt's own tooltip for it never
        // appears. An inactive control, a point outside every tool, or an empty text hides any
        // shown tip.
        if (!m_owner.IsActive() || !tool || tool->text.empty()) {
            QToolTip::hideText();
            return true;
        }
        // Tool rectangles exclude right and bottom while QRect corners include them, hence the -1:
        // {0, 0, 50, 20} becomes (0, 0)-(49, 19). Qt hides the tip when the mouse leaves this
        // area.
        const QRect area = tool->wholeClient
            ? widget->rect()
            : QRect(QPoint(tool->rect.left, tool->rect.top), QPoint(tool->rect.right - 1, tool->rect.bottom - 1));
        const QPoint at = widget->mapToGlobal(position);
        QToolTip::showText(at, QString::fromStdString(m_owner.DisplayText(CWnd::FromHandle(record->handle), tool->id)),
                           widget, area);
        // Kept for UpdateTipText, which redraws the tip at this screen point.
        m_owner.NoteShownTip(record->handle, tool->id, {at.x(), at.y()});
        return true;
    }

private:
    const CToolTipCtrl::Tool* FindAt(HWND window, QPoint position) const
    {
        // Tools are searched in the order they were added. The first match wins where rectangles
        // overlap, and a whole-client tool matches every point of its window.
        for (const CToolTipCtrl::Tool& tool : m_owner.Tools()) {
            const bool inside = tool.wholeClient ||
                (position.x() >= tool.rect.left && position.x() < tool.rect.right && position.y() >= tool.rect.top &&
                 position.y() < tool.rect.bottom);
            if (tool.window == window && inside) {
                return &tool;
            }
        }
        return nullptr;
    }

    CToolTipCtrl& m_owner;
};

} // namespace

CToolTipCtrl::CToolTipCtrl() = default;

CToolTipCtrl::~CToolTipCtrl()
{
    for (const Tool& tool : m_tools) {
        // Takes the filter off each tool's still-existing widget before m_watcher is destroyed
        // with the object.
        if (const WindowRecord* record = WindowRegistry::Find(tool.window); record && record->widget && m_watcher) {
            record->widget->removeEventFilter(m_watcher.get());
        }
    }
}

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD)
{
    if (m_hWnd) {
        return FALSE;
    }
    // The tips themselves are Qt's; this window only gives the control its handle.
    AttachOwnedWidget(std::make_unique<QWidget>(), parent ? parent->m_hWnd : nullptr);
    // AddTool installs this one watcher on every tool's widget.
    m_watcher = std::make_unique<Watcher>(*this);
    return m_hWnd ? TRUE : FALSE;
}

BOOL CToolTipCtrl::AddTool(CWnd* window, LPCSTR text, const RECT* rect, UINT_PTR id)
{
    const WindowRecord* record = window ? WindowRegistry::Find(window->m_hWnd) : nullptr;
    // Fails before Create, because there is no handle yet, or for a window without a live widget.
    if (!m_hWnd || !record || !record->widget) {
        return FALSE;
    }
    // A null rect means the whole client area, with an empty stored rect. A null text is stored as
    // empty, which shows no tip.
    m_tools.push_back({window->m_hWnd, id, rect ? *rect : RECT{0, 0, 0, 0}, rect == nullptr, text ? text : ""});
    record->widget->installEventFilter(m_watcher.get());
    Describe(record->widget, m_tools.back().text);
    return TRUE;
}

void CToolTipCtrl::UpdateTipText(LPCSTR text, CWnd* window, UINT_PTR id)
{
    if (!window) {
        return;
    }
    // The loop does not stop at the first match, so every tool with this window and id gets the
    // text.
    for (Tool& tool : m_tools) {
        if (tool.window == window->m_hWnd && tool.id == id) {
            tool.text = text ? text : "";
            if (const WindowRecord* record = WindowRegistry::Find(tool.window); record && record->widget) {
                Describe(record->widget, tool.text);
                // The tip is redrawn only when the tip on screen is this tool's, the control is
                // active and the widget is visible. Otherwise the new text appears the next time
                // the tip shows.
                if (m_active && QToolTip::isVisible() && m_shownWindow == tool.window && m_shownId == id &&
                    record->widget->isVisible()) {
                    QToolTip::showText(QPoint(m_shownAt.x, m_shownAt.y),
                                       QString::fromStdString(DisplayText(window, id)), record->widget);
                }
            }
        }
    }
}

void CToolTipCtrl::NoteShownTip(HWND window, UINT_PTR id, POINT at)
{
    m_shownWindow = window;
    m_shownId = id;
    m_shownAt = at;
}

void CToolTipCtrl::RelayEvent(MSG* message)
{
    if (!message) {
        return;
    }
    // Only a click, a double click or the mouse leaving hides the tip; other relayed messages are
    // ignored.
    if (message->message == WM_LBUTTONDOWN || message->message == WM_LBUTTONDBLCLK ||
        message->message == WM_MOUSELEAVE) {
        if (QToolTip::isVisible()) {
            QToolTip::hideText();
        }
    }
}

int CToolTipCtrl::SetMaxTipWidth(int width)
{
    const int previous = m_maxWidth;
    m_maxWidth = width;
    return previous;
}

void CToolTipCtrl::Activate(BOOL activate)
{
    // Any nonzero value activates.
    m_active = activate != FALSE;
    if (!m_active && QToolTip::isVisible()) {
        QToolTip::hideText();
    }
}

const CToolTipCtrl::Tool* CToolTipCtrl::FindTool(HWND window, UINT_PTR id) const
{
    for (const Tool& tool : m_tools) {
        if (tool.window == window && tool.id == id) {
            return &tool;
        }
    }
    return nullptr;
}

std::string CToolTipCtrl::DisplayText(CWnd* window, UINT_PTR id) const
{
    const Tool* tool = window ? FindTool(window->m_hWnd, id) : nullptr;
    // A null window or an unknown tool gives an empty string.
    return tool ? Wrap(ShownText(tool->text), m_maxWidth).toStdString() : std::string();
}

LRESULT CToolTipCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case TTM_ACTIVATE:
        Activate(static_cast<BOOL>(wParam));
        return 0;
    case TTM_RELAYEVENT:
        RelayEvent(reinterpret_cast<MSG*>(lParam));
        return 0;
    case TTM_GETTOOLCOUNT:
        return GetToolCount();
    case TTM_SETMAXTIPWIDTH:
        // The width travels in lParam; the result is the width before.
        return SetMaxTipWidth(static_cast<int>(lParam));
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
