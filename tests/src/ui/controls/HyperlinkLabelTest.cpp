/*
 * Tests CHyperlinkLabel from the outside: its fallback of running the registered ".htm" open
 * command, its refusal of commands that overflow their buffer, and its error boxes. It also checks
 * how the control is resized to fit its text for each alignment, and what a click and a hover do.
 * A ScriptedUiSeam records the programs started and the message boxes shown, so nothing really
 * opens. Before each test the fixture deletes the registry file and installs the host dialog's
 * resources. Colours are read from pixels of a grabbed image of the widget.
 */
#include "src/ui/controls/CHyperlinkLabel.h"
#include "tests/src/ui/controls/LinkHostDialog.h"

#include "platform/system/Registry.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/ScriptedUiSeam.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// An address that the desktop's opener cannot open: a local page that does not exist.
constexpr const char* kMissingPage = "/nonexistent-tessaro-test/page.htm";

// These are the colours expected for unvisited, visited and hovered text. Shows allows up to 60
// per channel, and these colours are far enough apart that each test can tell them from one
// another.
constexpr COLORREF kLinkColour = RGB(0, 0, 238);
constexpr COLORREF kVisitedColour = RGB(85, 26, 139);
constexpr COLORREF kHoverColour = RGB(255, 0, 0);

// The colour of the control's text as drawn now: its darkest pixel, since the text is darker
// than the dialog behind it and its edges are blended with that background.
QColor TextColour(CWnd& control)
{
    // The scan starts from white, so a control with no pixel darker than white reports white.
    // Pixels are compared by the sum of their channels: the link blue (0,0,238) sums to 238, well
    // below a light background.
    const QImage image = control.Widget()->grab().toImage();
    QColor darkest = Qt::white;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.red() + pixel.green() + pixel.blue() < darkest.red() + darkest.green() + darkest.blue()) {
                darkest = pixel;
            }
        }
    }
    return darkest;
}

// Whether the control's text is drawn in `colour` (give or take the blending of thin strokes).
bool Shows(CWnd& control, COLORREF colour)
{
    const QColor text = TextColour(control);
    // Each channel may be off by up to 60. A blended pixel (30,30,220) still counts as
    // kLinkColour, because its differences 30, 30 and 18 all lie within 60.
    return std::abs(text.red() - GetRValue(colour)) <= 60 && std::abs(text.green() - GetGValue(colour)) <= 60 &&
        std::abs(text.blue() - GetBValue(colour)) <= 60;
}

// The event goes to the widget's centre. The button appears among the held buttons only on a
// press, since it is no longer down when it is released.
void SendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button = Qt::NoButton)
{
    const QPointF local(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent event(type, local, widget->mapToGlobal(local), button,
                      type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::MouseButtons(Qt::NoButton),
                      Qt::NoModifier);
    // sendEvent delivers the event at once, so its effects can be checked as soon as the call
    // returns.
    QApplication::sendEvent(widget, &event);
}

void Click(CWnd& control)
{
    SendMouse(control.Widget(), QEvent::MouseButtonPress, Qt::LeftButton);
    SendMouse(control.Widget(), QEvent::MouseButtonRelease, Qt::LeftButton);
}

// Records the areas of a widget that were painted.
class PaintRecorder : public QObject {
public:
    // Returning false lets every paint through, so recording does not change how the dialog draws.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            // Regions are added together across paint events, so a test can ask whether an area
            // was covered by any mix of paints.
            m_painted += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
    QRegion m_painted;
};

class HyperlinkLabelTest : public ::testing::Test {
protected:
    // Removing the registry file leaves no ".htm" type from an earlier test. The error code is
    // ignored so that a missing file does not count as a failure.
    void SetUp() override
    {
        std::error_code ignored;
        std::filesystem::remove(RegistryFilePath(), ignored);
        InstallLinkHostResources();
    }

    // Registers the ".htm" type with `command` as its open command.
    static void RegisterHtmlHandler(const char* command)
    {
        // RegSetValueA sets a key's default value. ".htm" names the class "testhtml", and that
        // class's shell\open\command key holds the command with %1.
        ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, ".htm", REG_SZ, "testhtml", 0), ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, "testhtml\\shell\\open\\command", REG_SZ, command, 0), ERROR_SUCCESS);
    }

    ScriptedUiSeam m_seam;
};

// The address replaces the %1 argument, and every argument after it is dropped. A quoted program
// path with a space stays one program. A command without %1 gets the address as its only argument.
TEST_F(HyperlinkLabelTest, FallbackRunsTheHtmlHandlerWithTheAddressInPlaceOfItsDocumentArgument)
{
    struct Case {
        const char* handler;
        std::string program;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        // Everything from the quoted %1 on goes, the option after it too.
        {R"("/opt/web browser/run" -new "%1" -private)", "/opt/web browser/run", {"-new", kMissingPage}},
        {"/usr/bin/viewer --tab %1 --quiet", "/usr/bin/viewer", {"--tab", kMissingPage}},
        {"/usr/bin/viewer", "/usr/bin/viewer", {kMissingPage}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.handler);
        RegisterHtmlHandler(test.handler);
        // Clearing the records leaves Programs() with just this case's launch.
        m_seam.ClearRecords();

        // A result above 32 means success. The missing page cannot be opened directly, so the
        // fallback command is what runs.
        EXPECT_GT(CHyperlinkLabel::OpenUrl(kMissingPage, SW_SHOW), 32);

        ASSERT_EQ(m_seam.Programs().size(), 1u);
        // document is false because the handler is started as a program with arguments, not opened
        // as a document.
        EXPECT_FALSE(m_seam.Programs()[0].document);
        EXPECT_EQ(m_seam.Programs()[0].target, test.program);
        EXPECT_EQ(m_seam.Programs()[0].arguments, test.arguments);
    }
}

// With no usable handler, OpenUrl returns the opener's own code, 2.
TEST_F(HyperlinkLabelTest, FallbackWithoutAUsableHandlerReportsTheOpenersCode)
{
    // No ".htm" type at all.
    EXPECT_EQ(CHyperlinkLabel::OpenUrl(kMissingPage, SW_SHOW), 2);
    // A type whose command key has no value: no command is made from an empty buffer.
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, ".htm", REG_SZ, "emptyhtml", 0), ERROR_SUCCESS);
    // The command key is created and closed without a value.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, "emptyhtml\\shell\\open\\command", &key), ERROR_SUCCESS);
    RegCloseKey(key);
    // The buffer is filled first to show that ReadRegistryDefault leaves it untouched when it
    // returns ERROR_FILE_NOT_FOUND.
    char value[260] = "untouched";
    EXPECT_EQ(CHyperlinkLabel::ReadRegistryDefault(HKEY_CLASSES_ROOT, "emptyhtml\\shell\\open\\command", value),
              ERROR_FILE_NOT_FOUND);
    EXPECT_STREQ(value, "untouched");
    EXPECT_EQ(CHyperlinkLabel::OpenUrl(kMissingPage, SW_SHOW), 2);
    // Neither attempt may start a program.
    EXPECT_TRUE(m_seam.Programs().empty());
}

// The program path has 205 characters and "/nonexistent/" has 13, so fits is kCommandBufferSize
// minus 208 characters long. That makes its command just fit; tooLong is one character more.
TEST_F(HyperlinkLabelTest, CommandLongerThanItsBufferIsRefusedNotCut)
{
    const std::string program = "/opt/" + std::string(200, 'p');
    RegisterHtmlHandler((program + " \"%1\"").c_str());
    const std::string fits = "/nonexistent/" +
        std::string(CHyperlinkLabel::kCommandBufferSize - program.size() - 2 - std::string("/nonexistent/").size() - 1,
                    'a');
    const std::string tooLong = fits + "b";

    EXPECT_GT(CHyperlinkLabel::OpenUrl(fits.c_str(), SW_SHOW), 32);
    ASSERT_EQ(m_seam.Programs().size(), 1u);
    EXPECT_EQ(m_seam.Programs()[0].arguments, std::vector<std::string>{fits});

    EXPECT_EQ(CHyperlinkLabel::OpenUrl(tooLong.c_str(), SW_SHOW), CHyperlinkLabel::kCommandTooLong);
    // The count stays at one: the overlong command is refused, not cut short and run.
    EXPECT_EQ(m_seam.Programs().size(), 1u);
}

// Each known code has its own reason, while any other code, such as 4, reads "Unknown Error (n)
// occurred.". Each report shows exactly one box, captioned with the application name, with an
// exclamation icon and an OK button.
TEST_F(HyperlinkLabelTest, OpenErrorsAreExplainedInTheApplicationsBox)
{
    const std::pair<int, std::string> cases[] = {
        {0, "The operating system is out\nof memory or resources."},
        {2, "The specified file was not found."},
        {26, "A sharing violation occurred. "},
        {31, "There is no application associated\nwith the given filename extension."},
        {4, "Unknown Error (4) occurred."},
        {CHyperlinkLabel::kCommandTooLong, "The command that opens this kind of\nlink is too long to run."},
    };
    for (const auto& [code, reason] : cases) {
        CHyperlinkLabel::ReportOpenError(code);
    }
    ASSERT_EQ(m_seam.MessageBoxes().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& shown = m_seam.MessageBoxes()[i];
        EXPECT_EQ(shown.text, "Unable to open hyperlink:\n\n" + cases[i].second);
        EXPECT_STREQ(shown.caption.c_str(), AfxGetAppName());
        EXPECT_EQ(shown.icon, MB_ICONEXCLAMATION);
        EXPECT_EQ(shown.buttons, MB_OK);
    }
}

// Every label is placed at x 10 and its template y, 120 by 20 dialog units, converted with the
// dialog's 8-point font. Fitting sets the height to the text's height and keeps the top, except
// for the SS_CENTERIMAGE label. Widths follow the horizontal alignment.
TEST_F(HyperlinkLabelTest, FitToTextKeepsTheEdgeItsAlignmentNames)
{
    LinkHostDialog dialog;
    ASSERT_TRUE(dialog.Create());
    enum class Keeps { Left, Centre, Right, Middle };
    struct Case {
        CHyperlinkLabel& link;
        short templateY;
        Keeps keeps;
    };
    const Case cases[] = {{dialog.m_left, 10, Keeps::Left},
                          {dialog.m_centre, 40, Keeps::Centre},
                          {dialog.m_right, 70, Keeps::Right},
                          {dialog.m_middle, 100, Keeps::Middle}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.templateY);
        QWidget* widget = test.link.Widget();
        ASSERT_NE(widget, nullptr);
        const RECT placed = DialogUnits(8).ToPixels(10, test.templateY, 120, 20);
        const int width = placed.right - placed.left;
        const int height = placed.bottom - placed.top;
        // The expected sizes are measured with the widget's font underlined.
        QFont underlined = widget->font();
        underlined.setUnderline(true);
        const QFontMetrics metrics(underlined);
        std::string text;
        test.link.GetWindowText(text);
        const int textWidth = metrics.horizontalAdvance(QString::fromStdString(text));
        const int textHeight = metrics.height();

        const QRect fitted = widget->geometry();
        if (test.keeps == Keeps::Middle) {
            // The margin is rounded down. For example, a height of 33 with text 16 high gives a
            // margin of 8, so the top moves down 8 and the height becomes 17, not 16.
            const int margin = (height - textHeight) / 2;
            EXPECT_EQ(fitted.top(), placed.top + margin);
            EXPECT_EQ(fitted.height(), height - 2 * margin);
        } else {
            EXPECT_EQ(fitted.top(), placed.top);
            EXPECT_EQ(fitted.height(), textHeight);
        }
        switch (test.keeps) {
        case Keeps::Centre: {
            // Horizontal centring rounds the same way, so any odd pixel stays in the width.
            const int margin = (width - textWidth) / 2;
            EXPECT_EQ(fitted.left(), placed.left + margin);
            EXPECT_EQ(fitted.width(), width - 2 * margin);
            break;
        }
        case Keeps::Right:
            EXPECT_EQ(fitted.left() + fitted.width(), placed.right);
            EXPECT_EQ(fitted.width(), textWidth);
            break;
        // This covers both Left and Middle, because the Middle label centres only vertically and
        // keeps its left edge.
        default:
            EXPECT_EQ(fitted.left(), placed.left);
            EXPECT_EQ(fitted.width(), textWidth);
            break;
        }
    }
}

// The URL is assigned before Create. Underlining is forced on so that the text is drawn before the
// colour checks.
TEST_F(HyperlinkLabelTest, ClickThatOpensTurnsTheLinkVisitedWithoutAMessage)
{
    LinkHostDialog dialog;
    dialog.m_left.AssignUrl("https://example.org/tessaro");
    ASSERT_TRUE(dialog.Create());
    dialog.m_left.SetUnderlineMode(CHyperlinkLabel::UnderlineMode::Always);
    EXPECT_TRUE(Shows(dialog.m_left, kLinkColour));

    Click(dialog.m_left);

    ASSERT_EQ(m_seam.Programs().size(), 1u);
    // A URL is handed to the opener as a document, unlike the fallback command.
    EXPECT_TRUE(m_seam.Programs()[0].document);
    EXPECT_EQ(m_seam.Programs()[0].target, "https://example.org/tessaro");
    EXPECT_TRUE(m_seam.MessageBoxes().empty());
    EXPECT_TRUE(dialog.m_left.IsVisited());
    EXPECT_TRUE(Shows(dialog.m_left, kVisitedColour));
    EXPECT_FALSE(Shows(dialog.m_left, kLinkColour));
}

TEST_F(HyperlinkLabelTest, ClickThatCannotOpenExplainsAndStaysUnvisited)
{
    LinkHostDialog dialog;
    dialog.m_left.AssignUrl("https://example.org/tessaro");
    ASSERT_TRUE(dialog.Create());
    // Making every program start fail turns the click into the "no application associated" error,
    // code 31.
    m_seam.SetProgramsStart(false);

    Click(dialog.m_left);

    EXPECT_EQ(m_seam.MessageTexts(),
              std::vector<std::string>{"Unable to open hyperlink:\n\nThere is no application associated\n"
                                       "with the given filename extension."});
    EXPECT_FALSE(dialog.m_left.IsVisited());
}

TEST_F(HyperlinkLabelTest, HoverShowsHandRedAndAddressAndLeavingRestoresTheLinkAndTheStripBelow)
{
    LinkHostDialog dialog;
    dialog.m_left.AssignUrl("https://example.org/tessaro");
    ASSERT_TRUE(dialog.Create());
    PaintRecorder recorder;
    dialog.Widget()->installEventFilter(&recorder);
    dialog.ShowWindow(SW_SHOW);
    // Waits until the dialog has painted at least once, so that later regions come only from
    // painting after the show.
    ASSERT_TRUE(ScriptedUiSeam::PumpUntil([&] { return !recorder.m_painted.isEmpty(); }, 2000));
    CHyperlinkLabel& link = dialog.m_left;
    QWidget* widget = link.Widget();
    // The real cursor is put over the link. Moving it away later produces a leave without any
    // synthetic leave event.
    QCursor::setPos(widget->mapToGlobal(widget->rect().center()));
    EXPECT_FALSE(widget->font().underline());

    SendMouse(widget, QEvent::MouseMove);

    EXPECT_TRUE(link.IsHovering());
    EXPECT_TRUE(widget->font().underline());
    EXPECT_TRUE(Shows(link, kHoverColour));
    EXPECT_EQ(widget->cursor().shape(), Qt::PointingHandCursor);
    // The hover registers a single tool whose text is the URL.
    ASSERT_EQ(link.ToolTip().GetToolCount(), 1);
    EXPECT_EQ(link.ToolTip().DisplayText(&link, CHyperlinkLabel::kToolId), "https://example.org/tessaro");

    // From here on, what the dialog paints is painted for the leave.
    QApplication::processEvents();
    // The strip is the 10 pixels just below the label, in the parent's coordinates. Leaving must
    // repaint all of it, not only the label itself.
    recorder.m_painted = QRegion();
    const QRect strip(widget->x(), widget->y() + widget->height(), widget->width(), 10);
    // The cursor goes near the dialog's bottom-right corner, off the link. The leave is only
    // noticed while the loop pumps events.
    QCursor::setPos(dialog.Widget()->mapToGlobal(QPoint(dialog.Widget()->width() - 2, dialog.Widget()->height() - 2)));

    EXPECT_TRUE(ScriptedUiSeam::PumpUntil(
        [&] { return !link.IsHovering() && (QRegion(strip) - recorder.m_painted).isEmpty(); }, 2000));
    EXPECT_FALSE(link.IsHovering());
    EXPECT_FALSE(widget->font().underline());
    EXPECT_TRUE(Shows(link, kLinkColour));
    EXPECT_FALSE(Shows(link, kHoverColour));
    // The recorder is declared after the dialog, so it is destroyed first; the filter is removed
    // before that.
    dialog.Widget()->removeEventFilter(&recorder);
}

} // namespace
