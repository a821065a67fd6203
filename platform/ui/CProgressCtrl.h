// CProgressCtrl: a bar that fills from the low to the high end of its range as its position
// moves; it shows no text of its own. Made by Create as a child of a dialog (or from a
// template), owned by that dialog's window; the object refers to it as a bound control does.
// Call on the user-interface thread only.
#pragma once

#include "platform/ui/CWnd.h"

class QWidget;

inline constexpr UINT PBM_SETPOS = WM_USER + 2;
inline constexpr UINT PBM_SETRANGE32 = WM_USER + 6;
inline constexpr UINT PBM_GETRANGE = WM_USER + 7;
inline constexpr UINT PBM_GETPOS = WM_USER + 8;

// PBM_GETRANGE fills one when lParam points to it.
struct PBRANGE {
    int iLow;
    int iHigh;
};

class CProgressCtrl : public CWnd {
public:
    // `rect` in the parent's client pixels; WS_VISIBLE shows it at once.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    // Returns the position before; the position is kept inside the range.
    int SetPos(int position);
    int GetPos() const;

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Platform side: the widget behind a progress bar, a child of `parent`.
    static QWidget* MakeWidget(QWidget* parent);
};
