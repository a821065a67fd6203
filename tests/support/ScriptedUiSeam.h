// A seam for tests: installs itself for its lifetime (restoring the seam before it when it
// goes), records in order everything that would have been shown or started, and answers from
// a script. Nothing blocks: a modal dialog runs its script right after its OnInitDialog, then
// the messages posted meanwhile are delivered, and a dialog the script left open is ended
// with IDCANCEL and recorded as such.
// Unscripted answers are the safe ones: IDOK for an OK box, IDNO for Yes/No, IDCANCEL when
// the box has Cancel; a file dialog is cancelled; a popup menu is dismissed; a modal dialog
// ends with IDCANCEL. A scripted menu choice of an item that is disabled or absent is
// dismissed too, as a user could not choose it.
// Call on the user-interface thread only.
#pragma once

#include "platform/ui/UiSeam.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CWnd;

class ScriptedUiSeam : public UiSeam {
public:
    struct ShownMessageBox {
        int sequence;
        HWND owner;
        std::string text;
        std::string caption;
        UINT buttons; // type & MB_TYPEMASK
        UINT icon;    // type & MB_ICONMASK
        int answer;
        bool scripted;
    };
    struct ShownFileDialog {
        int sequence;
        FileDialogRequest request;
        FileDialogResult result;
    };
    struct ShownPopupMenu {
        int sequence;
        PopupMenuRequest request;
        UINT chosen;
    };
    enum class ModalOutcome { Scripted, Unscripted, WrongDialog, LeftOpen };
    struct ShownDialog {
        int sequence;
        UINT templateId;
        std::string caption;
        INT_PTR result;
        ModalOutcome outcome;
    };
    struct StartedProgram {
        int sequence;
        bool document; // opened with the desktop's opener (else started as a program)
        std::string target;
        std::vector<std::string> arguments;
    };
    using DialogScript = std::function<void(CDialog& dialog)>;

    ScriptedUiSeam();
    ~ScriptedUiSeam() override;
    ScriptedUiSeam(const ScriptedUiSeam&) = delete;
    ScriptedUiSeam& operator=(const ScriptedUiSeam&) = delete;

    // The script, consumed in order.
    void AnswerMessageBox(int answer);
    void ChooseFiles(std::vector<std::string> paths, int filterIndex = 1);
    void CancelFileDialog();
    // The next popup menu chooses the item with `id` (0: dismisses the menu).
    void ChooseMenuItem(UINT id);
    // The next modal dialog runs `script`; `templateId` 0 accepts any dialog.
    void OnModalDialog(UINT templateId, DialogScript script);
    // Whether opening documents and starting programs succeeds (it does by default).
    void SetProgramsStart(bool start) { m_programsStart = start; }

    const std::vector<ShownMessageBox>& MessageBoxes() const { return m_messageBoxes; }
    std::vector<std::string> MessageTexts() const;
    const std::vector<ShownFileDialog>& FileDialogs() const { return m_fileDialogs; }
    const std::vector<ShownPopupMenu>& PopupMenus() const { return m_popupMenus; }
    const std::vector<ShownDialog>& ModalDialogs() const { return m_modalDialogs; }
    const std::vector<StartedProgram>& Programs() const { return m_programs; }
    // Script entries nobody asked for.
    std::size_t UnusedScript() const;
    void ClearRecords();

    // Helpers for scripts and tests.
    // Clicks button `id` of `dialog` as the user would (BM_CLICK).
    static void PressButton(CWnd& dialog, int id);
    // Delivers the messages posted so far (and those they post), without waiting.
    static void DeliverPostedMessages();
    // Runs the event loop until `done` holds or `capMilliseconds` passed; returns `done()`.
    static bool PumpUntil(const std::function<bool()>& done, int capMilliseconds = 5000);

    int ShowMessageBox(const MessageBoxRequest& request) override;
    FileDialogResult ShowFileDialog(const FileDialogRequest& request) override;
    UINT ShowPopupMenu(const PopupMenuRequest& request) override;
    INT_PTR RunModal(CDialog& dialog) override;
    bool OpenDocument(const std::string& target) override;
    bool StartProgram(const std::string& program, const std::vector<std::string>& arguments) override;

private:
    struct ModalScript {
        UINT templateId;
        DialogScript script;
    };

    UiSeam* m_previous;
    int m_sequence = 0;
    bool m_programsStart = true;
    std::deque<int> m_answers;
    std::deque<FileDialogResult> m_fileResults;
    std::deque<UINT> m_menuChoices;
    std::deque<ModalScript> m_modalScripts;
    std::vector<ShownMessageBox> m_messageBoxes;
    std::vector<ShownFileDialog> m_fileDialogs;
    std::vector<ShownPopupMenu> m_popupMenus;
    std::vector<ShownDialog> m_modalDialogs;
    std::vector<StartedProgram> m_programs;
};
