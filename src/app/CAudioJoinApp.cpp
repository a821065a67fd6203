#include "src/app/CAudioJoinApp.h"

#include "src/res/ProgramResources.h"
#include "src/ui/main/CMainDlg.h"

#include <memory>

CAudioJoinApp::CAudioJoinApp() = default;

CAudioJoinApp::~CAudioJoinApp() = default;

BOOL CAudioJoinApp::InitInstance()
{
    AfxEnableControlContainer();
    SetRegistryKey(kRegistryKeyName);
    InstallProgramResources();

    // Two item lists of a thousand full paths each: far too large for the stack.
    auto dialog = std::make_unique<CMainDlg>();
    m_pMainWnd = dialog.get();
    dialog->DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}
