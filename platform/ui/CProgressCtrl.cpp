/*
 * Backs CProgressCtrl with a QProgressBar recorded in the window registry. Create builds the
 * widget and its record. The public setters and getters never touch the bar; they send PBM_
 * messages, which DefWindowProc answers by finding the bar again through the handle. A new bar
 * runs from 0 to 100 at position 0 and shows no percentage text.
 */
#include "platform/ui/CProgressCtrl.h"

#include "platform/ui/WindowRegistry.h"

#include <QProgressBar>

#include <algorithm>

namespace {

// Null when the handle has no record, when the record's widget is gone, or when that widget is not
// a QProgressBar.
QProgressBar* BarOf(HWND window)
{
    const WindowRecord* record = WindowRegistry::Find(window);
    return record ? qobject_cast<QProgressBar*>(record->widget.data()) : nullptr;
}

} // namespace

QWidget* CProgressCtrl::MakeWidget(QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    // These values hold until SetRange32 or SetPos changes them.
    bar->setRange(0, 100);
    bar->setValue(0);
    // The tip says the figures; the bar only fills.
    bar->setTextVisible(false);
    // NoFocus keeps the bar out of the tab order and out of mouse focus.
    bar->setFocusPolicy(Qt::NoFocus);
    return bar;
}

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    QWidget* parentWidget = parent ? parent->Widget() : nullptr;
    // Fails, making nothing, when this object already has a window or the parent has no widget.
    if (m_hWnd || !parentWidget) {
        return FALSE;
    }
    QWidget* bar = MakeWidget(parentWidget);
    // RECT right and bottom are exclusive, so {10, 20, 110, 40} gives a 100 by 20 bar at (10, 20)
    // in the parent.
    bar->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    WindowRecord& record = WindowRegistry::Register(bar, parent->m_hWnd);
    record.controlId = static_cast<int>(id);
    record.kind = ControlKind::ProgressBar;
    // The stored style drops WS_VISIBLE because GetStyle reads visibility from the widget;
    // setVisible below applies the caller's WS_VISIBLE.
    record.style = (style | WS_CHILD) & ~WS_VISIBLE;
    record.target = this;
    m_hWnd = record.handle;
    bar->setVisible((style & WS_VISIBLE) != 0);
    return TRUE;
}

void CProgressCtrl::SetRange32(int lower, int upper)
{
    SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), static_cast<LPARAM>(upper));
}

void CProgressCtrl::GetRange(int& lower, int& upper) const
{
    PBRANGE range{0, 0};
    // SendMessage is non-const, hence the cast; range stays {0, 0} when no answer fills it.
    const_cast<CProgressCtrl*>(this)->SendMessage(PBM_GETRANGE, 0, reinterpret_cast<LPARAM>(&range));
    lower = range.iLow;
    upper = range.iHigh;
}

int CProgressCtrl::SetPos(int position)
{
    return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(position), 0));
}

int CProgressCtrl::GetPos() const
{
    return static_cast<int>(const_cast<CProgressCtrl*>(this)->SendMessage(PBM_GETPOS, 0, 0));
}

LRESULT CProgressCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    QProgressBar* bar = BarOf(m_hWnd);
    if (!bar) {
        // Without a live bar, every message falls through to the base window handling.
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
    switch (message) {
    case PBM_SETRANGE32: {
        const int lower = static_cast<int>(wParam);
        const int upper = static_cast<int>(lParam);
        // An upper end below the lower collapses the range onto the lower: (50, 10) gives 50..50.
        bar->setRange(lower, std::max(lower, upper));
        return 0;
    }
    case PBM_GETRANGE:
        if (auto* range = reinterpret_cast<PBRANGE*>(lParam)) {
            range->iLow = bar->minimum();
            range->iHigh = bar->maximum();
        }
        // Besides filling range when lParam is given, the result is the low end for a nonzero
        // wParam and the high end otherwise.
        return wParam ? bar->minimum() : bar->maximum();
    case PBM_SETPOS: {
        const int before = bar->value();
        // With range 0..100, a position of 150 is stored as 100 and -5 as 0; the result is the
        // position before the change.
        bar->setValue(std::clamp(static_cast<int>(wParam), bar->minimum(), bar->maximum()));
        return before;
    }
    case PBM_GETPOS:
        return bar->value();
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
