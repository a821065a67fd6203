// Messages and records of the window system's input and control plumbing: the mouse, the
// cursor, focus, enabling and activation, owner drawing, control colours, dialog codes and
// the reflection of a control's notifications back to the control itself.
// Header only; the values are data and may be read from any thread.
#pragma once

#include "platform/ui/UiTypes.h"

inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
inline constexpr UINT WM_CTLCOLOR = 0x0019;
inline constexpr UINT WM_CANCELMODE = 0x001F;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_DRAWITEM = 0x002B;
inline constexpr UINT WM_MEASUREITEM = 0x002C;
inline constexpr UINT WM_GETDLGCODE = 0x0087;
inline constexpr UINT WM_MENUCHAR = 0x0120;
inline constexpr UINT WM_CTLCOLORBTN = 0x0135;
inline constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_MOUSELEAVE = 0x02A3;
inline constexpr UINT BM_SETSTYLE = 0x00F4;

// A control's notification, reflected to the control's own map as WM_REFLECT_BASE + the
// message (WM_COMMAND, WM_NOTIFY, WM_DRAWITEM; every WM_CTLCOLOR* as WM_CTLCOLOR).
inline constexpr UINT WM_REFLECT_BASE = 0xB000;

// Mouse message parameters: wParam holds the keys, lParam the client point.
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr LPARAM MAKELPARAM(int low, int high)
{
    return static_cast<LPARAM>(static_cast<DWORD>(static_cast<WORD>(low)) |
                               (static_cast<DWORD>(static_cast<WORD>(high)) << 16));
}
constexpr int GET_X_LPARAM(LPARAM value)
{
    return static_cast<short>(LOWORD(static_cast<std::uintptr_t>(value)));
}
constexpr int GET_Y_LPARAM(LPARAM value)
{
    return static_cast<short>(HIWORD(static_cast<std::uintptr_t>(value)));
}

// WM_SETCURSOR: the hit-test code in lParam's low word.
inline constexpr WORD HTCLIENT = 1;

// WM_ACTIVATE: wParam's low word.
inline constexpr WORD WA_INACTIVE = 0;
inline constexpr WORD WA_ACTIVE = 1;

// WM_GETDLGCODE answers.
inline constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr LRESULT DLGC_STATIC = 0x0100;
inline constexpr LRESULT DLGC_BUTTON = 0x2000;

// Button and static styles and notifications.
inline constexpr DWORD BS_PUSHBUTTON = 0x0000;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
inline constexpr DWORD BS_CHECKBOX = 0x0002;
inline constexpr DWORD BS_OWNERDRAW = 0x000B;
inline constexpr DWORD BS_TYPEMASK = 0x000F;
inline constexpr DWORD SS_NOTIFY = 0x0100;
inline constexpr WORD STN_CLICKED = 0;
inline constexpr WORD STN_DBLCLK = 1;
inline constexpr UINT BST_INDETERMINATE = 2;

// ModifyStyle flags.
inline constexpr UINT SWP_FRAMECHANGED = 0x0020;

// WM_CTLCOLOR kinds (lParam of the reflected message).
inline constexpr UINT CTLCOLOR_BTN = 3;
inline constexpr UINT CTLCOLOR_STATIC = 6;

// The message a window receives, as the message loop hands it to PreTranslateMessage.
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

// Owner drawing: WM_DRAWITEM carries this record in lParam.
inline constexpr UINT ODT_MENU = 1;
inline constexpr UINT ODT_BUTTON = 4;
inline constexpr UINT ODA_DRAWENTIRE = 0x0001;
inline constexpr UINT ODS_SELECTED = 0x0001;
inline constexpr UINT ODS_DISABLED = 0x0004;
inline constexpr UINT ODS_FOCUS = 0x0010;
// The window shows no focus marks yet: the user has not used the keyboard in it.
inline constexpr UINT ODS_NOFOCUSRECT = 0x0200;

struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

struct MEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData;
};
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;

// Leave tracking: one WM_MOUSELEAVE when the mouse next leaves the window.
inline constexpr DWORD TME_LEAVE = 0x00000002;
inline constexpr DWORD TME_CANCEL = 0x80000000;
struct TRACKMOUSEEVENT {
    DWORD cbSize;
    DWORD dwFlags;
    HWND hwndTrack;
    DWORD dwHoverTime;
};
BOOL TrackMouseEvent(TRACKMOUSEEVENT* request);
inline BOOL _TrackMouseEvent(TRACKMOUSEEVENT* request)
{
    return TrackMouseEvent(request);
}

// The screen position of the last mouse message, x in the low word and y in the high word.
DWORD GetMessagePos();
// The innermost window of the program at a screen point, or null.
HWND WindowFromPoint(POINT point);
// The active top-level window of the program, or null.
HWND GetActiveWindow();
