/*
 * An empty caption selects the application's standard box; any other caption gets a box with that
 * title, owned by the dialog's window.
 */
#include "src/ui/dialogs/DialogMessageSink.h"

#include "platform/ui/MessageBox.h"

void DialogMessageSink::ShowMessage(const std::string& text, const std::string& caption)
{
    if (caption.empty()) {
        AfxMessageBox(text.c_str(), MB_OK);
    } else {
        MessageBoxA(m_owner.GetSafeHwnd(), text.c_str(), caption.c_str(), MB_OK);
    }
}
