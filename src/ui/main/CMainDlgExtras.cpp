// The icon buttons' set-up, the About box, help, the home page and the transition defaults.
#include "src/ui/main/CMainDlg.h"

#include "src/ui/dialogs/CAboutDlg.h"
#include "src/ui/dialogs/ProductAddresses.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Shell.h"

#include <cstdint>

// Not built yet: every button becomes an icon button with its icon, sound, cursor and tooltip.
// Until then the buttons stay plain push buttons.
void CMainDlg::SetUpButtons() {}

void CMainDlg::ShowAboutBox()
{
    CAboutDlg about(this);
    about.DoModal();
}

void CMainDlg::OnAbout()
{
    ShowAboutBox();
}

// A missing help page or opener passes silently: there is nothing the user could do about it
// from here that the help itself would not say.
void CMainDlg::OnHelp()
{
    const std::string page = ProductAddresses::ProgramFolder() + "help/Introduction.htm";
    ShellExecuteA(nullptr, "open", page.c_str(), nullptr, nullptr, SW_SHOW);
}

void CMainDlg::OnHomepage()
{
    const std::string product = ProductAddresses::ProductPage();
    const auto result = reinterpret_cast<std::intptr_t>(
        ShellExecuteA(nullptr, "open", product.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (result <= 32) {
        const std::string text =
            "Failed to launch web brower.\nPlease launch your web browser manually to access " + ProductAddresses::HomePage();
        MessageBox(text.c_str(), "unknown errors", MB_OK);
    }
}

