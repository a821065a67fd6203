// Message boxes. Every box goes through the installed UiSeam (UiSeam.h), so tests answer them
// from a script. Call on the user-interface thread only.
#pragma once

#include "platform/ui/UiTypes.h"

inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_OKCANCEL = 0x0001;
inline constexpr UINT MB_YESNOCANCEL = 0x0003;
inline constexpr UINT MB_YESNO = 0x0004;
inline constexpr UINT MB_RETRYCANCEL = 0x0005;
inline constexpr UINT MB_TYPEMASK = 0x000F;
inline constexpr UINT MB_ICONERROR = 0x0010;
inline constexpr UINT MB_ICONHAND = MB_ICONERROR;
inline constexpr UINT MB_ICONSTOP = MB_ICONERROR;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
inline constexpr UINT MB_ICONWARNING = 0x0030;
inline constexpr UINT MB_ICONEXCLAMATION = MB_ICONWARNING;
inline constexpr UINT MB_ICONINFORMATION = 0x0040;
inline constexpr UINT MB_ICONASTERISK = MB_ICONINFORMATION;
inline constexpr UINT MB_ICONMASK = 0x00F0;

// A box owned by `owner` (may be null). A null caption reads "Error", as on the original
// platform. Returns IDOK, IDCANCEL, IDYES or IDNO.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// The framework's standard box: the application's name as caption, owned by the main window.
int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);

// Plays the desktop's alert sound for a kind of box (MB_ICON...).
BOOL MessageBeep(UINT type);
