// Data exchange and validation between a dialog's controls and its members. UpdateData(FALSE)
// loads the controls, UpdateData(TRUE) reads them back and validates; the first failure shows
// the framework's message, gives the control the focus and makes UpdateData return FALSE
// (the later exchanges of that pass are skipped). No exceptions are used.
// Messages: "Please enter an integer.", "Please enter a number.",
// "Please enter an integer between %1 and %2." (with the bounds filled in).
// Call on the user-interface thread only.
#pragma once

#include "platform/ui/CWnd.h"

#include <string>

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate);

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;

    // The control the next DDV_ refers to; remembered by DDX_ calls.
    void PrepareCtrl(int id);
    // Shows nothing itself: marks the pass failed and focuses the last prepared control.
    void Fail();
    bool Failed() const { return m_failed; }

private:
    int m_lastControl = 0;
    bool m_failed = false;
};

void DDX_Text(CDataExchange* exchange, int id, int& value);
void DDX_Text(CDataExchange* exchange, int id, double& value);
void DDX_Text(CDataExchange* exchange, int id, std::string& value);
// A fixed buffer: the text must fit (size includes the terminator); a longer text is refused.
void DDX_Text(CDataExchange* exchange, int id, LPSTR buffer, int size);
// Binds `control` to the template control `id` on the first load.
void DDX_Control(CDataExchange* exchange, int id, CWnd& control);
void DDX_CBIndex(CDataExchange* exchange, int id, int& index);
void DDV_MinMaxInt(CDataExchange* exchange, int value, int minimum, int maximum);
