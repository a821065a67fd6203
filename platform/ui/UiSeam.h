// The one seam for everything modal or external: message boxes, the Open and Save dialogs,
// popup menus, the modal loop of a dialog, and starting outside programs. The framework's
// functions (MessageBoxA, AfxMessageBox, GetOpenFileNameA, GetSaveFileNameA, TrackPopupMenu,
// CDialog::DoModal, ShellExecuteA, WinExec) reach the user or the desktop only through the
// installed seam.
// The real seam (QtUiSeam) shows Qt dialogs and starts programs; tests install a scripted
// seam of their own (tests/support), which records and answers instead, so no test blocks
// on a real window.
// Installation is process-wide; call everything on the user-interface thread.
#pragma once

#include "platform/ui/UiTypes.h"

#include <string>
#include <utility>
#include <vector>

class CDialog;

struct MessageBoxRequest {
    HWND owner = nullptr;
    std::string text;
    std::string caption;
    UINT type = 0; // MB_ buttons | MB_ICON
};

enum class FileDialogKind { Open, Save };

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    HWND owner = nullptr;
    std::string title;
    std::vector<std::pair<std::string, std::string>> filters; // description, patterns
    int filterIndex = 1;                                      // 1-based
    std::string initialFolder;
    std::string initialName;
    DWORD flags = 0; // OFN_
};

struct FileDialogResult {
    bool accepted = false;
    std::vector<std::string> paths; // full paths, '/' separated
    int filterIndex = 1;
};

struct PopupMenuItem {
    UINT id = 0; // 0 for a separator
    std::string text;
    bool enabled = true;
};

struct PopupMenuRequest {
    HWND owner = nullptr;
    POINT position{}; // screen coordinates of the menu's top left corner
    std::vector<PopupMenuItem> items;
};

class UiSeam {
public:
    virtual ~UiSeam();

    // Returns IDOK, IDCANCEL, IDYES or IDNO.
    virtual int ShowMessageBox(const MessageBoxRequest& request) = 0;
    virtual FileDialogResult ShowFileDialog(const FileDialogRequest& request) = 0;
    // Shows the menu until the user chooses an enabled item or dismisses it; returns the
    // chosen item's id, 0 when dismissed.
    virtual UINT ShowPopupMenu(const PopupMenuRequest& request) = 0;
    // Runs the modal loop of a dialog whose window exists and whose OnInitDialog has run;
    // returns when the dialog has ended (CDialog::EndDialog) with its result.
    virtual INT_PTR RunModal(CDialog& dialog) = 0;
    // Opens a document or an address with the desktop's opener.
    virtual bool OpenDocument(const std::string& target) = 0;
    // Starts a program detached, without a shell.
    virtual bool StartProgram(const std::string& program, const std::vector<std::string>& arguments) = 0;

    // The installed seam, or the real one when none is installed.
    static UiSeam& Current();
    // Installs `seam` (null: the real one again) and returns the one installed before.
    static UiSeam* Install(UiSeam* seam);
};
