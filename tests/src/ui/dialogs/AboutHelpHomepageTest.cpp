/*
 * Drives the main dialog through a scripted UI seam to check the About box, the Homepage button
 * and the Help command. Scripts registered with OnModalDialog run while a box is shown: they read
 * its controls and then close it. The seam records each modal box, launched program and message
 * box, so each test asserts on those records after its messages return. Read casts the shown
 * dialog to CAboutDlg to collect link texts, target URLs and underlining, and PressEscape closes a
 * box from the keyboard. The last test renders the box's icon at double density and compares it
 * pixel by pixel with the icon's own rendering.
 */
#include "src/res/BuildAddresses.h"
#include "src/res/ResourceIds.h"
#include "src/ui/dialogs/CAboutDlg.h"
#include "src/ui/dialogs/ProductAddresses.h"
#include "tests/src/MainDialogFixture.h"
#include "tests/support/TempFolder.h"

#include "platform/ui/IconHandle.h"
#include "platform/ui/IconPainting.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StaticIconWidget.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Adds to the main-dialog fixture the helpers that the About-box scripts use to read and close the
// box.
class AboutHelpHomepageTest : public MainDialogFixture {
protected:
    // What the About box showed, read by the modal script.
    struct Seen {
        std::string homeText;
        std::string contactText;
        std::string homeUrl;
        std::string contactUrl;
        bool homeUnderlined = false;
        bool contactUnderlined = false;
    };

    // The static_cast holds only because every script in this file is registered for IDD_ABOUTBOX,
    // whose dialog is a CAboutDlg.
    static Seen Read(CDialog& dialog)
    {
        auto& about = static_cast<CAboutDlg&>(dialog);
        Seen seen;
        about.m_homeLink.GetWindowText(seen.homeText);
        about.m_contactLink.GetWindowText(seen.contactText);
        seen.homeUrl = about.m_homeLink.Url();
        seen.contactUrl = about.m_contactLink.Url();
        // A link that has no widget counts as not underlined, so the underline checks fail for it
        // rather than crashing.
        seen.homeUnderlined = about.m_homeLink.Widget() && about.m_homeLink.Widget()->font().underline();
        seen.contactUnderlined = about.m_contactLink.Widget() && about.m_contactLink.Widget()->font().underline();
        return seen;
    }

    static void PressEscape(CDialog& dialog)
    {
        // Sending Escape to the dialog's widget closes the box as a user would; the first test
        // expects this to end it with IDCANCEL.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(dialog.Widget(), &press);
    }
};

TEST_F(AboutHelpHomepageTest, AboutButtonAndSystemMenuShowTheSameBox)
{
    auto main = Start();
    std::vector<Seen> seen;
    // Both scripts are registered for the same template, and the results below expect them to run
    // in order: the first for the About button, the second for the system menu.
    m_seam.OnModalDialog(IDD_ABOUTBOX, [&](CDialog& dialog) {
        seen.push_back(Read(dialog));
        ScriptedUiSeam::PressButton(dialog, IDOK);
    });
    m_seam.OnModalDialog(IDD_ABOUTBOX, [&](CDialog& dialog) {
        seen.push_back(Read(dialog));
        PressEscape(dialog);
    });

    // The About button comes as a BN_CLICKED command, and the system menu as WM_SYSCOMMAND, so
    // both routes into the box are exercised.
    main->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ABOUT, BN_CLICKED));
    main->SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX);

    const auto& shown = m_seam.ModalDialogs();
    ASSERT_EQ(shown.size(), 2u);
    for (const auto& box : shown) {
        EXPECT_EQ(box.templateId, IDD_ABOUTBOX);
        EXPECT_EQ(box.caption, "About Tessaro");
        EXPECT_EQ(box.outcome, ScriptedUiSeam::ModalOutcome::Scripted);
    }
    EXPECT_EQ(shown[0].result, IDOK);
    EXPECT_EQ(shown[1].result, IDCANCEL);
    ASSERT_EQ(seen.size(), 2u);
    for (const Seen& box : seen) {
        // The home link shows the bare address, while the contact link shows it behind an "Email:
        // " prefix.
        EXPECT_EQ(box.homeText, kHomePageAddress);
        EXPECT_EQ(box.contactText, std::string("Email: ") + kContactPageAddress);
        // The contact link opens the address alone, not its visible text.
        EXPECT_EQ(box.homeUrl, ProductAddresses::HomePage());
        EXPECT_EQ(box.contactUrl, ProductAddresses::ContactPage());
        EXPECT_TRUE(box.homeUnderlined);
        EXPECT_TRUE(box.contactUnderlined);
    }
    EXPECT_TRUE(m_seam.MessageBoxes().empty());
}

// Checks that each default page lies in the program's help folder and that Resolve leaves web and
// mail addresses unchanged.
TEST_F(AboutHelpHomepageTest, DefaultAddressesArePagesOfTheInstalledHelp)
{
    for (const std::string& page :
         {ProductAddresses::HomePage(), ProductAddresses::ContactPage(), ProductAddresses::ProductPage()}) {
        SCOPED_TRACE(page);
        // rfind with a start of 0 only matches at the front, so a result of 0 means the page path
        // begins with the help folder.
        EXPECT_EQ(page.rfind(ProductAddresses::ProgramFolder() + "help/", 0), 0u);
        EXPECT_TRUE(std::filesystem::is_regular_file(page));
    }
    EXPECT_EQ(ProductAddresses::Resolve("https://example.org/tessaro"), "https://example.org/tessaro");
    EXPECT_EQ(ProductAddresses::Resolve("mailto:team@example.org"), "mailto:team@example.org");
}

TEST_F(AboutHelpHomepageTest, HomepageOpensTheProductPage)
{
    auto main = Start();
    main->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_HOMEPAGE, BN_CLICKED));
    ASSERT_EQ(m_seam.Programs().size(), 1u);
    // The document flag shows that the page is opened as a document rather than run as a program.
    EXPECT_TRUE(m_seam.Programs()[0].document);
    EXPECT_EQ(m_seam.Programs()[0].target, ProductAddresses::ProductPage());
    EXPECT_TRUE(m_seam.MessageBoxes().empty());
}

TEST_F(AboutHelpHomepageTest, HomepageWithoutABrowserSaysSoAndTheWindowStaysUsable)
{
    auto main = Start();
    // With starts failing, the Homepage command must report the failure and still leave the window
    // enabled and working.
    m_seam.SetProgramsStart(false);
    main->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_HOMEPAGE, BN_CLICKED));

    ASSERT_EQ(m_seam.MessageBoxes().size(), 1u);
    const auto& box = m_seam.MessageBoxes()[0];
    // The message names the home page address, even though the command opened the product page.
    EXPECT_EQ(box.text,
              "Failed to launch web brower.\nPlease launch your web browser manually to access " +
                  ProductAddresses::HomePage());
    EXPECT_EQ(box.caption, "unknown errors");
    EXPECT_EQ(box.buttons, MB_OK);
    EXPECT_EQ(box.owner, main->m_hWnd);

    EXPECT_TRUE(main->IsWindowEnabled());
    // A second command after the failure still opens the About box, which shows that the failure
    // left no modal state behind.
    main->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ABOUT, BN_CLICKED));
    ASSERT_EQ(m_seam.ModalDialogs().size(), 1u);
    EXPECT_EQ(m_seam.ModalDialogs()[0].templateId, IDD_ABOUTBOX);
}

// Three Help commands in turn: an installed folder that has the page, a bare folder without one,
// and the installed folder again with starts failing.
TEST_F(AboutHelpHomepageTest, HelpOpensTheIntroductionBesideTheProgramAndFailsSilently)
{
    TempFolder folder;
    const std::filesystem::path installed = folder.Path() / "app dir";
    std::filesystem::create_directories(installed / "help");
    std::ofstream(installed / "help" / "Introduction.htm") << "<html></html>";
    const std::filesystem::path bare = folder.Path() / "bare";
    std::filesystem::create_directories(bare);

    auto main = Start();
    // The fixture's own help path is kept so it can be restored before the local strings that
    // replace it are destroyed.
    const char* const ownHelpFile = m_application.m_pszHelpFilePath;
    const std::string installedHelpFile = (installed / "Tessaro.hlp").string();
    const std::string bareHelpFile = (bare / "Tessaro.hlp").string();

    m_application.m_pszHelpFilePath = installedHelpFile.c_str();
    main->SendMessage(WM_COMMAND, MAKEWPARAM(ID_HELP, BN_CLICKED));
    m_application.m_pszHelpFilePath = bareHelpFile.c_str();
    main->SendMessage(WM_COMMAND, MAKEWPARAM(ID_HELP, BN_CLICKED));
    m_seam.SetProgramsStart(false);
    m_application.m_pszHelpFilePath = installedHelpFile.c_str();
    main->SendMessage(WM_COMMAND, MAKEWPARAM(ID_HELP, BN_CLICKED));
    // The help path is restored here, so the application never holds a pointer into this test's
    // strings after the test ends.
    m_application.m_pszHelpFilePath = ownHelpFile;

    // The path has a space and is handed over whole; the missing page starts nothing.
    ASSERT_EQ(m_seam.Programs().size(), 2u);
    // Only two launches are recorded. The bare folder has no Introduction.htm and starts nothing,
    // while the failing start is still recorded but shows no message box.
    EXPECT_TRUE(m_seam.Programs()[0].document);
    EXPECT_EQ(m_seam.Programs()[0].target, (installed / "help" / "Introduction.htm").string());
    EXPECT_EQ(m_seam.Programs()[1].target, (installed / "help" / "Introduction.htm").string());
    EXPECT_TRUE(m_seam.MessageBoxes().empty());
}

// At twice the density the box's program icon is drawn from its shapes at that density, as
// sharp as the icon itself, not its small picture blown up.
TEST_F(AboutHelpHomepageTest, TheProgramIconIsSharpAtEveryScale)
{
    auto main = Start();
    QImage shown;
    HICON icon = nullptr;
    m_seam.OnModalDialog(IDD_ABOUTBOX, [&](CDialog& dialog) {
        // The icon widget is looked up inside the script, because the box exists only while it is
        // shown.
        const auto* iconWidget = dialog.Widget()->findChild<StaticIconWidget*>();
        ASSERT_NE(iconWidget, nullptr);
        icon = iconWidget->Icon();
        // A 64 by 64 image at a device pixel ratio of 2 holds the 32 by 32 logical icon area at
        // double density.
        shown = QImage(64, 64, QImage::Format_ARGB32_Premultiplied);
        shown.setDevicePixelRatio(2.0);
        shown.fill(Qt::transparent);
        // findChild returned a const pointer, and render is not const, which is why the const_cast
        // is needed.
        const_cast<StaticIconWidget*>(iconWidget)
            ->render(&shown, QPoint(), QRegion(0, 0, 32, 32), QWidget::DrawChildren);
        ScriptedUiSeam::PressButton(dialog, IDOK);
    });
    // The high word of wParam is 0, which is BN_CLICKED, so this is the same click as in the other
    // tests.
    main->SendMessage(WM_COMMAND, IDC_ABOUT, 0);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon, main->m_hIcon);
    ASSERT_FALSE(icon->shapes.empty()) << "the program icon is a vector icon";
    // The reference images are: the icon drawn directly at scale 2, and the icon drawn at scale 1
    // and then smoothed up to 64 by 64.
    const QImage sharp = RenderIconPicture(*icon, 32, 2.0).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage blurred = RenderIconPicture(*icon, 32, 1.0)
                               .scaled(64, 64, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(shown.size(), sharp.size());
    int offSharp = 0;
    int offBlurred = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            offSharp += shown.pixel(x, y) != sharp.pixel(x, y);
            offBlurred += shown.pixel(x, y) != blurred.pixel(x, y);
        }
    }
    EXPECT_EQ(offSharp, 0);
    // Requiring more than 200 differing pixels from the enlarged picture shows that the two
    // references really differ, so an exact match with the sharp one means something.
    EXPECT_GT(offBlurred, 200);
}

} // namespace
