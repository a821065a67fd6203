// CDialog: a dialog made from a template of the program's resources (ResourceCatalog.h).
// DoModal creates the window and its controls, runs OnInitDialog, then the modal loop through
// the installed UiSeam, and destroys the window (WM_DESTROY) before it returns the result of
// EndDialog. Create makes a modeless window instead. Escape sends IDCANCEL, Enter the default
// push button's command (IDOK when there is none), the title bar's close box WM_CLOSE, whose
// default handling is IDCANCEL. OnOK validates with UpdateData before it ends the dialog.
// Files named on the command line come to the application's main window as a drop
// (CommandLineDrop.h). The object owns its window; call everything on the user-interface thread.
#pragma once

#include "platform/ui/CWnd.h"

#include <functional>

class CDataExchange;
struct DialogTemplate;

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    virtual INT_PTR DoModal();
    // A modeless window; shown when the template has WS_VISIBLE.
    BOOL Create();
    void EndDialog(int result);
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    virtual BOOL OnInitDialog();

    // Dialog units to the dialog's client pixels, with the template's font.
    void MapDialogRect(RECT* rect) const;

    UINT TemplateId() const { return m_templateId; }
    const DialogTemplate* Template() const { return m_template; }

    // For the seam's modal loop.
    bool IsModalEnded() const { return m_modalEnded; }
    INT_PTR ModalResult() const { return m_modalResult; }
    void SetEndModalHook(std::function<void()> hook) { m_endModalHook = std::move(hook); }

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    const MessageMap* GetMessageMap() const override;

protected:
    virtual void DoDataExchange(CDataExchange* exchange);
    virtual void OnOK();
    virtual void OnCancel();

    CWnd* m_pParentWnd;

    static const MessageMapEntry kMessageEntries[];
    static const MessageMap kMessageMap;

private:
    BOOL CreateDialogWindow();
    // The program's main window takes the files named on the command line as a drop.
    void DropCommandLineFilesOnMainWindow();
    void OkCommand() { OnOK(); }
    void CancelCommand() { OnCancel(); }

    UINT m_templateId;
    const DialogTemplate* m_template = nullptr;
    bool m_modalEnded = false;
    INT_PTR m_modalResult = -1;
    std::function<void()> m_endModalHook;
};
