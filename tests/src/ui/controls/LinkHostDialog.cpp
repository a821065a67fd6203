/*
 * Builds the test host dialog for the hyperlink labels from a template held in memory, and binds
 * its four labels to the dialog's members. The four static texts differ only in style (left,
 * centred, right, and SS_CENTERIMAGE), so a test can check one alignment rule per control.
 * InstallLinkHostResources must run before LinkHostDialog::Create, so the catalog can find
 * kLinkHostDialogId. DoDataExchange then ties each control id to its CHyperlinkLabel member.
 */
#include "tests/src/ui/controls/LinkHostDialog.h"

#include "platform/ui/CDataExchange.h"
#include "platform/ui/ResourceCatalog.h"

namespace {

// Positions are in dialog units. The y values 10, 40, 70 and 100 match the templateY values the
// fitting test expects.
constexpr ControlTemplate kLinkHostControls[] = {
    {ControlKind::StaticText, kLeftLink, "Left link", 10, 10, 120, 20, SS_LEFT},
    {ControlKind::StaticText, kCentreLink, "Centred link", 10, 40, 120, 20, SS_CENTER},
    {ControlKind::StaticText, kRightLink, "Right link", 10, 70, 120, 20, SS_RIGHT},
    {ControlKind::StaticText, kMiddleLink, "Middle link", 10, 100, 120, 20, SS_CENTERIMAGE},
    {ControlKind::DefaultPushButton, IDOK, "OK", 10, 130, 50, 14, WS_TABSTOP},
};

constexpr DialogTemplate kLinkHostTemplate{
    kLinkHostDialogId, "Links", "MS Sans Serif", 8, 150, 150, WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    kLinkHostControls,
};

constexpr const DialogTemplate* kLinkHostDialogs[] = {&kLinkHostTemplate};
constexpr ResourceTable kLinkHostResources{kLinkHostDialogs, {}, {}};

} // namespace

void InstallLinkHostResources()
{
    // A function-local static is initialised only once, so repeated calls from each test's SetUp
    // install the table a single time.
    static const bool installed = [] {
        ResourceCatalog::Install(kLinkHostResources);
        return true;
    }();
    (void)installed;
}

void LinkHostDialog::DoDataExchange(CDataExchange* exchange)
{
    // The base exchange runs first. Each DDX_Control then binds a control id from the template to
    // its label member.
    CDialog::DoDataExchange(exchange);
    DDX_Control(exchange, kLeftLink, m_left);
    DDX_Control(exchange, kCentreLink, m_centre);
    DDX_Control(exchange, kRightLink, m_right);
    DDX_Control(exchange, kMiddleLink, m_middle);
}
