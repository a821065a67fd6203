// The Open and Save dialogs. Both go through the installed UiSeam (UiSeam.h).
// Results use '/' as separator. A single chosen file comes back as its full path with
// nFileOffset at its name. Several files chosen with OFN_ALLOWMULTISELECT come back as
// "folder\0name1\0name2\0\0" with nFileOffset = strlen(folder) + 1; the root folder is "/".
// A result that does not fit the caller's buffer is refused (FALSE, FNERR_BUFFERTOOSMALL),
// never cut. Call on the user-interface thread only.
#pragma once

#include "platform/ui/UiTypes.h"

inline constexpr DWORD OFN_READONLY = 0x00000001;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
inline constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;

inline constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

struct OPENFILENAMEA {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCSTR lpstrFilter; // pairs "description\0pattern\0", ended by an empty string
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex; // 1-based; updated to the filter in use
    LPSTR lpstrFile;    // in: initial name (may be empty); out: the result
    DWORD nMaxFile;
    LPSTR lpstrFileTitle; // out: the chosen name without folder (may be null)
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    void* lpfnHook;
    LPCSTR lpTemplateName;
};

BOOL GetOpenFileNameA(OPENFILENAMEA* request);
BOOL GetSaveFileNameA(OPENFILENAMEA* request);
// The reason of the last failed call on this thread; 0 after a cancel.
DWORD CommDlgExtendedError();
