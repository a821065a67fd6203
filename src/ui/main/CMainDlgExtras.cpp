// The icon buttons' set-up, the About box, help, the home page and the transition defaults.
#include "src/ui/main/CMainDlg.h"

// Not built yet: every button becomes an icon button with its icon, sound, cursor and tooltip.
// Until then the buttons stay plain push buttons.
void CMainDlg::SetUpButtons() {}

// Not built yet: the About box runs modally, from the About button and from the system menu.
void CMainDlg::ShowAboutBox() {}

void CMainDlg::OnAbout()
{
    ShowAboutBox();
}

// Not built yet: help opens the program's help pages, Homepage the maker's page.
void CMainDlg::OnHelp() {}

void CMainDlg::OnHomepage() {}
