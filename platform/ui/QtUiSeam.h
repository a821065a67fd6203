// The real seam: Qt message boxes and file dialogs, a nested event loop for modal dialogs,
// the desktop's opener and detached processes. Used whenever no other seam is installed.
// Call on the user-interface thread only.
#pragma once

#include "platform/ui/UiSeam.h"

class QtUiSeam : public UiSeam {
public:
    int ShowMessageBox(const MessageBoxRequest& request) override;
    FileDialogResult ShowFileDialog(const FileDialogRequest& request) override;
    UINT ShowPopupMenu(const PopupMenuRequest& request) override;
    INT_PTR RunModal(CDialog& dialog) override;
    bool OpenDocument(const std::string& target) override;
    bool StartProgram(const std::string& program, const std::vector<std::string>& arguments) override;
};
