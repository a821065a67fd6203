// CListCtrl: a report-view list of a dialog template: columns with a heading, width and
// alignment, rows of text, multiple selection. Clicks reach the parent as WM_NOTIFY with
// NM_CLICK or NM_DBLCLK (NMITEMACTIVATE), Enter as NM_RETURN. Call on the user-interface
// thread only.
#pragma once

#include "platform/ui/CWnd.h"

#include <string>

inline constexpr int LVCFMT_LEFT = 0x0000;
inline constexpr int LVCFMT_RIGHT = 0x0001;
inline constexpr int LVCFMT_CENTER = 0x0002;

inline constexpr DWORD LVS_EX_GRIDLINES = 0x00000001;
inline constexpr DWORD LVS_EX_FULLROWSELECT = 0x00000020;

inline constexpr UINT LVIS_FOCUSED = 0x0001;
inline constexpr UINT LVIS_SELECTED = 0x0002;

inline constexpr int LVIR_BOUNDS = 0;

inline constexpr UINT LVNI_ALL = 0x0000;
inline constexpr UINT LVNI_FOCUSED = 0x0001;
inline constexpr UINT LVNI_SELECTED = 0x0002;

class CListCtrl : public CWnd {
public:
    DWORD SetExtendedStyle(DWORD style);
    DWORD GetExtendedStyle() const;

    // Returns the column's index, -1 on failure.
    int InsertColumn(int column, LPCSTR heading, int format = LVCFMT_LEFT, int width = -1);
    int GetColumnWidth(int column) const;
    std::string GetColumnHeading(int column) const;
    int GetColumnFormat(int column) const;
    int GetColumnCount() const;

    // Inserts a row before `row` (clamped to the end) with `text` in column 0; returns its index.
    int InsertItem(int row, LPCSTR text);
    BOOL SetItemText(int row, int column, LPCSTR text);
    std::string GetItemText(int row, int column) const;
    // The text shown when the pointer rests on any cell of `row`, so a cut name can be read.
    BOOL SetItemTip(int row, LPCSTR text);
    std::string GetItemTip(int row) const;
    BOOL DeleteItem(int row);
    BOOL DeleteAllItems();
    int GetItemCount() const;

    // The next row after `start` (-1: from the top) that has the state in `flags`
    // (LVNI_SELECTED), -1 when none; LVNI_ALL gives simply the next row.
    int GetNextItem(int start, UINT flags) const;
    BOOL SetItemState(int row, UINT state, UINT mask);
    UINT GetItemState(int row, UINT mask) const;
    UINT GetSelectedCount() const;
    // The row's rectangle in the list's client coordinates (LVIR_BOUNDS: the whole row); FALSE
    // for a row that does not exist.
    BOOL GetItemRect(int row, RECT* rect, int code) const;
    // Scrolls the list so `row` is seen whole (or at least partly, with `partialOK`).
    BOOL EnsureVisible(int row, BOOL partialOK);
};
