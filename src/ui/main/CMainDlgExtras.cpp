// The icon buttons' set-up, the About box, help, the home page and the transition defaults.
#include "src/ui/main/CMainDlg.h"

#include "platform/ui/CDataExchange.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ResourceCatalog.h"
#include "platform/ui/Shell.h"
#include "src/res/ResourceIds.h"
#include "src/ui/dialogs/CAboutDlg.h"
#include "src/ui/dialogs/ProductAddresses.h"

#include <cstdint>

namespace {

// One row per icon button: BindButtons and SetUpButtons both walk this same table, so a button
// listed here is both bound to its control and styled, and one left out gets neither.
struct ButtonSetup {
    int control;
    // A pointer to member, applied to the dialog with ->*, so the static table can name a button
    // member without holding any dialog.
    CIconButton CMainDlg::*button;
    int icon; // 0: a text button without icon
    const char* tip;
};

} // namespace

// The button table names the dialog's protected button members, so it is the dialog's friend.
struct CMainDlgButtonTable {
    // Fourteen rows, one for each CIconButton member the dialog declares; the row order is the
    // order in which the buttons are bound and set up.
    static constexpr ButtonSetup kButtons[] = {
        {IDC_ADD, &CMainDlg::m_addButton, IDI_ADD, "Add audio or video files to list"},
        {IDC_TRANSITION, &CMainDlg::m_transitionButton, IDI_TRANSITION, "Customize transition options"},
        {IDC_OPTIONS, &CMainDlg::m_optionsButton, IDI_OPTIONS, "Customize output options"},
        {IDC_PREVIEW, &CMainDlg::m_previewButton, IDI_PREVIEW,
         "Preview the output. (The duration of each media file will be limited in 10 seconds for preview the result "
         "quickly)"},
        {IDC_JOIN, &CMainDlg::m_joinButton, IDI_JOIN, "Join the files to wma"},
        {ID_HELP, &CMainDlg::m_helpButton, IDI_HELP, "Help"},
        {IDC_MOVE_UP, &CMainDlg::m_moveUpButton, IDI_MOVE_UP, "Move item up"},
        {IDC_MOVE_DOWN, &CMainDlg::m_moveDownButton, IDI_MOVE_DOWN, "Move item down"},
        {IDC_DELETE_SELECTED, &CMainDlg::m_deleteSelectedButton, IDI_DELETE_SELECTED, "Delete selected item"},
        {IDC_DELETE_ALL, &CMainDlg::m_deleteAllButton, IDI_DELETE_ALL, "Delete all items"},
        {IDC_CHANGE_ITEM, &CMainDlg::m_changeItemButton, IDI_CHANGE_ITEM, "Change selected item property"},
        {IDC_HOMEPAGE, &CMainDlg::m_homepageButton, 0, "Homepage"},
        {IDC_ABOUT, &CMainDlg::m_aboutButton, 0, "About"},
        {IDC_EXIT, &CMainDlg::m_exitButton, 0, "Exit"},
    };
};

void CMainDlg::BindButtons(CDataExchange* exchange)
{
    for (const ButtonSetup& setup : CMainDlgButtonTable::kButtons) {
        // DDX_Control attaches the dialog's control with this ID to the member button;
        // SetUpButtons then works through those same members.
        DDX_Control(exchange, setup.control, this->*setup.button);
    }
}

void CMainDlg::SetUpButtons()
{
    for (const ButtonSetup& setup : CMainDlgButtonTable::kButtons) {
        CIconButton& button = this->*setup.button;
        // Homepage, About and Exit have icon 0, so they keep their text and skip LoadIcons, yet
        // they still get the sound, cursor, tip and layout below.
        if (setup.icon != 0) {
            button.LoadIcons(setup.icon, 0);
        }
        // Played asynchronously, so hovering over a button does not wait for the sound to finish.
        button.AssignSound(MAKEINTRESOURCEA(IDW_HOVER_SOUND), AfxGetResourceHandle(), CIconButton::SoundTrigger::Hover,
                           CIconButton::SoundPlay::Asynchronous);
        button.UseParentBackground(CIconButton::Repaint::No);
        button.SetHoverCursor(IDC_HAND_CURSOR, CIconButton::Repaint::Yes);
        button.SetTipText(setup.tip, CIconButton::TipState::Active);
        button.SetIconLayout(CIconButton::IconAbove, CIconButton::Repaint::Yes);
    }
}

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
    // ShellExecuteA's HINSTANCE result is only an integer code: a value above 32 means success,
    // and 32 or less is an error.
    const auto result = reinterpret_cast<std::intptr_t>(
        ShellExecuteA(nullptr, "open", product.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // On failure the message gives the home page address to open by hand, which may differ from
    // the product page that was tried.
    if (result <= 32) {
        const std::string text = "Failed to launch web brower.\nPlease launch your web browser manually to access " +
            ProductAddresses::HomePage();
        MessageBox(text.c_str(), "unknown errors", MB_OK);
    }
}
