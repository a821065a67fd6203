// Closing the main dialog: refused with a message while a job or a preview runs, whether by
// the close box, Exit, Enter or Escape; otherwise it ends with the cancel result. The
// minimized dialog paints its icon centred.
#include "tests/src/MainDialogFixture.h"

#include "platform/system/FaultPoints.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/MessageBox.h"
#include "src/res/ResourceIds.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

#include <functional>

namespace {

using MainDialogCloseTest = MainDialogFixture;

// Delivers a close event to the dialog's widget at once, as the close box would.
void CloseBox(InspectableMainDlg& dialog)
{
    QCloseEvent event;
    QCoreApplication::sendEvent(dialog.Widget(), &event);
}

void Key(InspectableMainDlg& dialog, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog.Widget(), &event);
}

// Exit only posts the close, so the posted messages must be delivered before the result can be
// checked.
void Exit(InspectableMainDlg& dialog)
{
    ScriptedUiSeam::PressButton(dialog, IDC_EXIT);
    ScriptedUiSeam::DeliverPostedMessages();
}

struct CloseWay {
    const char* name;
    std::function<void(InspectableMainDlg&)> close;
};

// Every way of closing; Enter also needs the posted messages delivered, while Escape, the close
// box and the system menu's SC_CLOSE act during the call itself.
const CloseWay kCloseWays[] = {
    {"close box", CloseBox},
    {"Exit", Exit},
    {"Enter",
     [](InspectableMainDlg& dialog) {
         Key(dialog, Qt::Key_Return);
         ScriptedUiSeam::DeliverPostedMessages();
     }},
    {"Escape", [](InspectableMainDlg& dialog) { Key(dialog, Qt::Key_Escape); }},
    {"system menu", [](InspectableMainDlg& dialog) { dialog.SendMessage(WM_SYSCOMMAND, SC_CLOSE); }},
};

TEST_F(MainDialogCloseTest, BusyDialogRefusesEveryWayOfClosing)
{
    struct Busy {
        int job;
        int preview;
        const char* message;
    };
    // A running job asks the user to stop Convert, a running preview to stop Preview.
    const Busy states[] = {{1, 0, "Please first stop Convert"}, {0, 1, "Please first stop Preview"}};
    for (const Busy& state : states) {
        for (const CloseWay& way : kCloseWays) {
            // Records are cleared and a new dialog is started for each pair, so the single
            // expected message box belongs to this attempt.
            m_seam.ClearRecords();
            auto dialog = Start();
            dialog->m_jobRunning = state.job;
            dialog->m_previewRunning = state.preview;
            way.close(*dialog);
            EXPECT_FALSE(dialog->IsModalEnded()) << way.name;
            ASSERT_EQ(m_seam.MessageBoxes().size(), 1u) << way.name;
            EXPECT_EQ(m_seam.MessageBoxes()[0].text, state.message) << way.name;
            EXPECT_EQ(m_seam.MessageBoxes()[0].caption, m_application.m_pszAppName);
            EXPECT_EQ(m_seam.MessageBoxes()[0].buttons, MB_OK);
        }
    }
}

TEST_F(MainDialogCloseTest, IdleDialogClosesWithTheCancelResult)
{
    for (const CloseWay& way : kCloseWays) {
        m_seam.ClearRecords();
        auto dialog = Start();
        way.close(*dialog);
        EXPECT_TRUE(dialog->IsModalEnded()) << way.name;
        // Every way ends the idle dialog with IDCANCEL and shows no message box.
        EXPECT_EQ(dialog->ModalResult(), IDCANCEL) << way.name;
        EXPECT_TRUE(m_seam.MessageBoxes().empty()) << way.name;
    }
}

TEST_F(MainDialogCloseTest, ExitOnlyPostsTheClose)
{
    auto dialog = Start();
    ScriptedUiSeam::PressButton(*dialog, IDC_EXIT);
    EXPECT_FALSE(dialog->IsModalEnded());
    ScriptedUiSeam::DeliverPostedMessages();
    EXPECT_TRUE(dialog->IsModalEnded());
}

TEST_F(MainDialogCloseTest, HelpEngineRefusingToQuitIsReportedOnDestroy)
{
    auto dialog = Start();
    // Lives to the end of the test, so the help call made while the window is destroyed fails with
    // E_FAIL.
    ScopedFault armed("WinHelpA", E_FAIL);
    dialog->DestroyWindow();
    EXPECT_EQ(m_seam.MessageTexts(), std::vector<std::string>{"Failed to launch help."});
}

TEST_F(MainDialogCloseTest, MinimizedDialogPaintsItsIconCentred)
{
    auto dialog = Start();
    QWidget* window = dialog->Widget();
    const QSize size = window->size();
    // The icon's top-left corner per the centring rule, and a pixel of its middle bar.
    const QPoint corner((size.width() - 32 + 1) / 2, (size.height() - 32 + 1) / 2);
    // A point on the icon's middle bar; for a window 400 pixels wide the corner's x is (400 - 32 +
    // 1) / 2 = 184.
    const QPoint onBar = corner + QPoint(14, 16);
    const QRgb barColour = 0xFFF4F7FBu;

    auto paintedWindow = [window] {
        QImage image(window->size(), QImage::Format_ARGB32);
        // Magenta makes any pixel the render leaves untouched stand out.
        image.fill(Qt::magenta);
        window->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        return image;
    };

    // Before minimizing, that pixel is not in the bar colour, so the later match must come from
    // the painted icon.
    EXPECT_NE(paintedWindow().pixel(onBar), barColour);
    dialog->ShowWindow(SW_MINIMIZE);
    ASSERT_TRUE(dialog->IsIconic());
    const QImage minimized = paintedWindow();
    EXPECT_EQ(minimized.pixel(onBar), barColour);
    // Away from the icon, the minimized window is still painted in the palette's window colour.
    EXPECT_EQ(minimized.pixel(2, 2), window->palette().color(QPalette::Window).rgba());
}

TEST_F(MainDialogCloseTest, SystemMenuAboutItemIsHandledAndOthersGetTheDefault)
{
    auto dialog = Start();
    // The low bits of the command are set; the handler still takes this as the about item, which
    // neither minimizes nor ends the dialog.
    dialog->SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX | 0x3);
    EXPECT_FALSE(dialog->IsIconic());
    EXPECT_FALSE(dialog->IsModalEnded());
    // Any other system command gets the default handling, here minimizing.
    dialog->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
    EXPECT_TRUE(dialog->IsIconic());
}

} // namespace
