// Shell services: dropped files, opening documents, starting programs, help.
// Opening and starting go through the installed UiSeam (UiSeam.h), so tests record them
// instead of starting anything. Call on the user-interface thread only.
#pragma once

#include "platform/ui/UiTypes.h"

// The files of one WM_DROPFILES message. The framework owns the drop and frees it when the
// message has been handled; DragFinish marks it finished.
// index 0xFFFFFFFF: returns the number of files. Otherwise copies file `index` into `buffer`
// (terminated) and returns its length; with a null buffer returns the length it needs; 0 when
// the path does not fit `size` (never cut).
UINT DragQueryFileA(HDROP drop, UINT index, LPSTR buffer, UINT size);
void DragFinish(HDROP drop);

// Opens `file` (a path or an address) with the desktop's opener for the verb "open" (or a
// null verb). Returns a value above 32 on success, a shell error code otherwise.
HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show);
inline constexpr int SE_ERR_FNF = 2;
inline constexpr int SE_ERR_NOASSOC = 31;

// Splits `commandLine` with the usual rules (a quoted program path, then arguments) and starts
// the program detached, without a shell. Above 31 on success; ERROR_FILE_NOT_FOUND otherwise.
UINT WinExec(LPCSTR commandLine, UINT show);

inline constexpr UINT HELP_CONTEXT = 0x0001;
inline constexpr UINT HELP_QUIT = 0x0002;
inline constexpr UINT HELP_FINDER = 0x000B;
// There is no help engine to run: HELP_QUIT succeeds (nothing is open), others fail.
BOOL WinHelpA(HWND owner, LPCSTR helpFile, UINT command, ULONG_PTR data);
