// The icon buttons' set-up, the About box, help, the home page and the transition defaults.
#include "src/ui/main/CMainDlg.h"

#include "src/res/ResourceIds.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/ResourceCatalog.h"

namespace {

struct ButtonSetup {
    int control;
    CIconButton CMainDlg::*button;
    int icon;  // 0: a text button without icon
    const char* tip;
};

constexpr ButtonSetup kButtons[] = {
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

} // namespace

void CMainDlg::BindButtons(CDataExchange* exchange)
{
    for (const ButtonSetup& setup : kButtons) {
        DDX_Control(exchange, setup.control, this->*setup.button);
    }
}

void CMainDlg::SetUpButtons()
{
    for (const ButtonSetup& setup : kButtons) {
        CIconButton& button = this->*setup.button;
        if (setup.icon != 0) {
            button.LoadIcons(setup.icon, 0);
        }
        button.AssignSound(MAKEINTRESOURCEA(IDW_HOVER_SOUND), AfxGetResourceHandle(), CIconButton::SoundTrigger::Hover,
                           CIconButton::SoundPlay::Asynchronous);
        button.UseParentBackground(CIconButton::Repaint::No);
        button.SetHoverCursor(IDC_HAND_CURSOR, CIconButton::Repaint::Yes);
        button.SetTipText(setup.tip, CIconButton::TipState::Active);
        button.SetIconLayout(CIconButton::IconAbove, CIconButton::Repaint::Yes);
    }
}

// Not built yet: the About box runs modally, from the About button and from the system menu.
void CMainDlg::ShowAboutBox() {}

void CMainDlg::OnAbout()
{
    ShowAboutBox();
}

// Not built yet: help opens the program's help pages, Homepage the maker's page.
void CMainDlg::OnHelp() {}

void CMainDlg::OnHomepage() {}

// Not built yet: the transition settings dialog.
void CMainDlg::OnTransition() {}
