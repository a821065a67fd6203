// Input and control plumbing: mouse messages reach a control's own map, WM_SETCURSOR picks the
// cursor, leave tracking, PreTranslateMessage, notifications reflected to the control, owner
// drawing, tooltips, coordinates, tab order and a progress bar made at run time.
#include "platform/ui/CButton.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CProgressCtrl.h"
#include "platform/ui/CStatic.h"
#include "platform/ui/CToolTipCtrl.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/IconHandle.h"
#include "platform/ui/ResourceCatalog.h"
#include "tests/support/ScriptedUiSeam.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Control ids used both in the template below and by the tests that look the controls up, so each
// id must appear exactly once in kPlumbingControls.
constexpr UINT kPlumbingDialogId = 9101;
constexpr int kFirst = 1201;
constexpr int kSecond = 1202;
constexpr int kLink = 1203;
constexpr int kThird = 1204;
constexpr int kPath = 1205;

// Template order is also the tab order: First, Second, Link, Third, Path; only the three buttons
// carry WS_TABSTOP, so the two statics are never tab stops.
constexpr ControlTemplate kPlumbingControls[] = {
    {ControlKind::PushButton, kFirst, "First", 10, 10, 60, 20, WS_TABSTOP},
    {ControlKind::PushButton, kSecond, "", 80, 10, 60, 20, WS_TABSTOP},
    {ControlKind::StaticText, kLink, "Link", 10, 40, 60, 10, SS_NOTIFY},
    {ControlKind::PushButton, kThird, "Third", 150, 10, 60, 20, WS_TABSTOP},
    {ControlKind::StaticText, kPath, "", 80, 40, 60, 10, SS_NOPREFIX | SS_PATHELLIPSIS},
};

// An 8-point font, whose base units the dialog-units test checks as 6 by 13; MapDialogRect in the
// progress bar test depends on it.
constexpr DialogTemplate kPlumbingTemplate{kPlumbingDialogId,       "Plumbing",       "MS Sans Serif", 8, 220, 60,
                                           WS_CAPTION | WS_SYSMENU, kPlumbingControls};
constexpr const DialogTemplate* kPlumbingDialogs[] = {&kPlumbingTemplate};
constexpr ResourceTable kPlumbingResources{kPlumbingDialogs, {}, {}};

// A button that records what reaches its own map.
class RecordingButton : public CButton {
public:
    // Each mouse handler appends its name here and pushes its lParam and wParam below, so m_points
    // and m_keys stay index-aligned with the mouse entries of m_events; "clicked", "leave", "draw"
    // and "killfocus" add a name only.
    std::vector<std::string> m_events;
    std::vector<LPARAM> m_points;
    std::vector<WPARAM> m_keys;
    // Returned by OnClicked; TRUE makes the reflected BN_CLICKED stop at the button, so the
    // dialog's OnFirst never runs.
    BOOL m_keepClickFromParent = FALSE;
    bool m_rewriteDoubleClick = false;
    bool m_dropPresses = false;
    // When null, OnSetCursor falls back to Default(), which the test expects to leave the arrow
    // cursor.
    HCURSOR m_cursor = nullptr;
    UINT m_lastState = 0;
    UINT m_colourKind = 0;

    const MessageMap* GetMessageMap() const override { return &kMap; }

    // Returning TRUE swallows the message before the button sees it; returning FALSE lets it go
    // on, possibly rewritten in place through the pointer.
    BOOL PreTranslateMessage(MSG* message) override
    {
        if (m_dropPresses && message->message == WM_LBUTTONDOWN) {
            return TRUE;
        }
        // Turning WM_LBUTTONDBLCLK into WM_LBUTTONDOWN makes the map record a second "down" and no
        // "double", and the button then treats it as a second press.
        if (m_rewriteDoubleClick && message->message == WM_LBUTTONDBLCLK) {
            message->message = WM_LBUTTONDOWN;
        }
        return FALSE;
    }

    void DrawItem(LPDRAWITEMSTRUCT item) override
    {
        m_events.push_back("draw");
        m_lastState = item->itemState;
        // Fills the whole item rectangle with pure blue so the test can read that colour back from
        // the centre pixel of a grabbed image.
        CDC::FromHandle(item->hDC)->FillSolidRect(&item->rcItem, RGB(0, 0, 255));
    }

private:
    // Shared by the four mouse handlers; returning 0 marks the message as handled, yet the
    // button's own click handling still runs, as the first test shows.
    LRESULT OnMouse(WPARAM wParam, LPARAM lParam, const char* name)
    {
        m_events.push_back(name);
        m_points.push_back(lParam);
        m_keys.push_back(wParam);
        return 0;
    }
    LRESULT OnMove(WPARAM wParam, LPARAM lParam) { return OnMouse(wParam, lParam, "move"); }
    LRESULT OnDown(WPARAM wParam, LPARAM lParam) { return OnMouse(wParam, lParam, "down"); }
    LRESULT OnUp(WPARAM wParam, LPARAM lParam) { return OnMouse(wParam, lParam, "up"); }
    LRESULT OnDoubleClick(WPARAM wParam, LPARAM lParam) { return OnMouse(wParam, lParam, "double"); }
    LRESULT OnLeave(WPARAM, LPARAM)
    {
        m_events.push_back("leave");
        return 0;
    }
    LRESULT OnSetCursor(WPARAM, LPARAM lParam)
    {
        // Takes over only over the client area and only when a cursor is set; any other hit-test
        // code or a null cursor gets the default handling.
        if (!m_cursor || LOWORD(static_cast<std::uintptr_t>(lParam)) != HTCLIENT) {
            return Default();
        }
        SetCursor(m_cursor);
        return TRUE;
    }
    BOOL OnClicked()
    {
        m_events.push_back("clicked");
        return m_keepClickFromParent;
    }
    HBRUSH OnColour(CDC*, UINT kind)
    {
        m_colourKind = kind;
        // The stock null brush is returned so painting is left to DrawItem; the colour kind is
        // only recorded for the test.
        return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    }
    void OnFocusLost() { m_events.push_back("killfocus"); }

    static const MessageMapEntry kEntries[];
    static const MessageMap kMap;
};

const MessageMapEntry RecordingButton::kEntries[] = {
    MessageEntry<&RecordingButton::OnMove>(WM_MOUSEMOVE),
    MessageEntry<&RecordingButton::OnDown>(WM_LBUTTONDOWN),
    MessageEntry<&RecordingButton::OnUp>(WM_LBUTTONUP),
    MessageEntry<&RecordingButton::OnDoubleClick>(WM_LBUTTONDBLCLK),
    MessageEntry<&RecordingButton::OnLeave>(WM_MOUSELEAVE),
    MessageEntry<&RecordingButton::OnSetCursor>(WM_SETCURSOR),
    MessageEntry<&RecordingButton::OnFocusLost>(WM_KILLFOCUS),
    ReflectedCommandEntry<&RecordingButton::OnClicked>(BN_CLICKED),
    ReflectedMessageEntry<&RecordingButton::OnColour>(WM_CTLCOLOR),
};
// No base map is chained here, unlike PlumbingDialog, which chains CDialog's map.
const MessageMap RecordingButton::kMap{nullptr, RecordingButton::kEntries};

class RecordingStatic : public CStatic {
public:
    int m_clicks = 0;
    const MessageMap* GetMessageMap() const override { return &kMap; }

private:
    BOOL OnClicked()
    {
        ++m_clicks;
        return FALSE;
    }
    static const MessageMapEntry kEntries[];
    static const MessageMap kMap;
};

const MessageMapEntry RecordingStatic::kEntries[] = {
    ReflectedCommandEntry<&RecordingStatic::OnClicked>(STN_CLICKED),
};
// Counts STN_CLICKED reflected from the parent; returning FALSE lets the notification go on to the
// dialog's OnLink.
const MessageMap RecordingStatic::kMap{nullptr, RecordingStatic::kEntries};

class PlumbingDialog : public CDialog {
public:
    PlumbingDialog() : CDialog(kPlumbingDialogId) { }
    RecordingButton m_first;
    RecordingButton m_second;
    RecordingStatic m_link;
    std::vector<int> m_commands;
    std::vector<WORD> m_codes;

    const MessageMap* GetMessageMap() const override { return &kMap; }

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Binding after the base OnInitDialog ties the members to the template's controls, so
        // their maps receive the controls' messages; kThird and kPath stay unbound framework
        // objects.
        m_first.SubclassDlgItem(kFirst, this);
        m_second.SubclassDlgItem(kSecond, this);
        m_link.SubclassDlgItem(kLink, this);
        return TRUE;
    }
    void OnFirst() { m_commands.push_back(kFirst); }
    void OnLink() { m_commands.push_back(kLink); }

    static const MessageMapEntry kEntries[];
    static const MessageMap kMap;
};

const MessageMapEntry PlumbingDialog::kEntries[] = {
    CommandEntry<&PlumbingDialog::OnFirst>(kFirst),
    CommandEntry<&PlumbingDialog::OnLink>(kLink, STN_CLICKED),
};
const MessageMap PlumbingDialog::kMap{&CDialog::kMessageMap, PlumbingDialog::kEntries};

// The local point is given in widget coordinates and the global one is derived from it; button is
// the button that changed, held is the state after the change.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons held,
               Qt::MouseButton button = Qt::NoButton)
{
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

void Click(QWidget* widget, QPoint at)
{
    // The press lists the left button as held; the release lists none, as real Qt events report
    // it.
    SendMouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseButtonRelease, at, Qt::NoButton, Qt::LeftButton);
}

// Follows Qt's real sequence: press, release, double-click, release; the double-click event thus
// stands in for the second press.
void DoubleClick(QWidget* widget, QPoint at)
{
    Click(widget, at);
    SendMouse(widget, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseButtonRelease, at, Qt::NoButton, Qt::LeftButton);
}

class ControlPlumbingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The function-local static installs the resources once per test program, however many
        // tests and fixtures run SetUp.
        static const bool installed = [] {
            ResourceCatalog::Install(kPlumbingResources);
            return true;
        }();
        (void)installed;
        ASSERT_TRUE(m_dialog.Create());
    }

    QWidget* Widget(int id) { return m_dialog.GetDlgItem(id)->Widget(); }

    // Declared before m_dialog, so the seam is built before the dialog is created and torn down
    // after the dialog is destroyed.
    ScriptedUiSeam m_seam;
    PlumbingDialog m_dialog;
};

TEST_F(ControlPlumbingTest, MouseMessagesReachTheControlsOwnMapWithClientPointAndKeys)
{
    QWidget* first = Widget(kFirst);
    SendMouse(first, QEvent::MouseMove, {5, 7}, Qt::NoButton);
    SendMouse(first, QEvent::MouseMove, {6, 8}, Qt::LeftButton);
    // The two moves differ only in the held buttons, so m_keys shows 0 and then MK_LBUTTON.
    Click(first, {9, 4});

    const std::vector<std::string> expected{"move", "move", "down", "up", "clicked"};
    EXPECT_EQ(m_dialog.m_first.m_events, expected);
    // Four points, not five: "clicked" records no point and no key.
    ASSERT_EQ(m_dialog.m_first.m_points.size(), 4u);
    EXPECT_EQ(GET_X_LPARAM(m_dialog.m_first.m_points[0]), 5);
    EXPECT_EQ(GET_Y_LPARAM(m_dialog.m_first.m_points[0]), 7);
    EXPECT_EQ(m_dialog.m_first.m_keys[0], 0u);
    EXPECT_EQ(m_dialog.m_first.m_keys[1], MK_LBUTTON);
    // Index 2 is the "down" of the click at (9, 4).
    EXPECT_EQ(GET_X_LPARAM(m_dialog.m_first.m_points[2]), 9);
    // The button's own handling still runs after its handler: the dialog got the command.
    EXPECT_EQ(m_dialog.m_commands, std::vector<int>{kFirst});
    EXPECT_TRUE(m_dialog.m_second.m_events.empty());
}

TEST_F(ControlPlumbingTest, SetCursorDuringWmSetCursorShowsThatCursorOverTheControlOnly)
{
    m_dialog.m_first.m_cursor = LoadCursorA(nullptr, IDC_HAND);
    ASSERT_NE(m_dialog.m_first.m_cursor, nullptr);
    // A second load of the shared hand cursor must give back the very same handle, or the
    // GetCursor check below could not compare handles.
    EXPECT_EQ(LoadCursorA(nullptr, IDC_HAND), m_dialog.m_first.m_cursor);
    SendMouse(Widget(kFirst), QEvent::MouseMove, {3, 3}, Qt::NoButton);
    // The second button has no cursor of its own, so its WM_SETCURSOR takes the default and it
    // keeps the arrow.
    SendMouse(Widget(kSecond), QEvent::MouseMove, {3, 3}, Qt::NoButton);

    EXPECT_EQ(Widget(kFirst)->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(Widget(kSecond)->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(GetCursor(), m_dialog.m_first.m_cursor);
    // Destroying a shared system cursor reports success but leaves the handle usable, as the next
    // load shows.
    EXPECT_TRUE(DestroyCursor(m_dialog.m_first.m_cursor)); // shared: stays usable
    EXPECT_EQ(LoadCursorA(nullptr, IDC_HAND)->systemShape, Qt::PointingHandCursor);
}

TEST_F(ControlPlumbingTest, LeaveTrackingGivesOneMouseLeaveAfterEachRequest)
{
    QWidget* first = Widget(kFirst);
    SendMouse(first, QEvent::MouseMove, {3, 3}, Qt::NoButton);
    TRACKMOUSEEVENT request{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_dialog.m_first.m_hWnd, 0};
    ASSERT_TRUE(_TrackMouseEvent(&request));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(first, &leave);
    // The second Leave arrives after the request has been used up, so it must not give another
    // WM_MOUSELEAVE.
    QCoreApplication::sendEvent(first, &leave);
    const auto leaves = [this] {
        return std::count(m_dialog.m_first.m_events.begin(), m_dialog.m_first.m_events.end(), "leave");
    };
    EXPECT_EQ(leaves(), 1);

    // Asked while the mouse is elsewhere: the leave has happened already and is posted.
    ASSERT_TRUE(_TrackMouseEvent(&request));
    ScriptedUiSeam::DeliverPostedMessages();
    EXPECT_EQ(leaves(), 2);
}

TEST_F(ControlPlumbingTest, PreTranslateMessageMayRewriteADoubleClickIntoASecondClickOrDropAMessage)
{
    QWidget* first = Widget(kFirst);
    DoubleClick(first, {4, 4});
    // Even without a rewrite the widget treats Qt's double-click event as a second press, so two
    // commands reach the dialog and the map still sees one "double".
    EXPECT_EQ(m_dialog.m_commands.size(), 2u) << "the widget's own double click is a second press";
    EXPECT_EQ(std::count(m_dialog.m_first.m_events.begin(), m_dialog.m_first.m_events.end(), "double"), 1);

    m_dialog.m_commands.clear();
    m_dialog.m_first.m_events.clear();
    m_dialog.m_first.m_rewriteDoubleClick = true;
    DoubleClick(first, {4, 4});
    EXPECT_EQ(m_dialog.m_commands.size(), 2u);
    EXPECT_EQ(std::count(m_dialog.m_first.m_events.begin(), m_dialog.m_first.m_events.end(), "down"), 2);
    EXPECT_EQ(std::count(m_dialog.m_first.m_events.begin(), m_dialog.m_first.m_events.end(), "double"), 0);

    m_dialog.m_commands.clear();
    // m_rewriteDoubleClick is still on, and m_events is not cleared here, since only the commands
    // are checked.
    m_dialog.m_first.m_dropPresses = true;
    Click(first, {4, 4});
    EXPECT_TRUE(m_dialog.m_commands.empty()) << "a dropped press never reaches the button";
}

TEST_F(ControlPlumbingTest, ReflectedNotificationsReachTheControlAndGoOnUnlessItKeepsThem)
{
    // PressButton produces a reflected BN_CLICKED; OnClicked returns FALSE at first, so the
    // command also reaches OnFirst.
    ScriptedUiSeam::PressButton(m_dialog, kFirst);
    EXPECT_EQ(m_dialog.m_commands, std::vector<int>{kFirst});
    EXPECT_EQ(m_dialog.m_first.m_events, std::vector<std::string>{"clicked"});

    m_dialog.m_first.m_keepClickFromParent = TRUE;
    ScriptedUiSeam::PressButton(m_dialog, kFirst);
    EXPECT_EQ(m_dialog.m_commands.size(), 1u);
    // The button still saw the second click, but the dialog's command count stays 1 because the
    // button kept it.
    EXPECT_EQ(m_dialog.m_first.m_events.size(), 2u);

    // A static with SS_NOTIFY reports a press as STN_CLICKED, to itself and then its parent.
    Click(Widget(kLink), {2, 2});
    EXPECT_EQ(m_dialog.m_link.m_clicks, 1);
    EXPECT_EQ(m_dialog.m_commands.back(), kLink);
}

TEST_F(ControlPlumbingTest, OwnerDrawnButtonPaintsThroughItsDrawItemWithTheItemState)
{
    // Switching the type bits to BS_OWNERDRAW with SWP_FRAMECHANGED makes the next paint go
    // through DrawItem instead of the widget's own drawing.
    m_dialog.m_first.ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW, SWP_FRAMECHANGED);
    QWidget* first = Widget(kFirst);
    // grab() paints the widget, which is what makes DrawItem and WM_CTLCOLOR run.
    const QImage picture = first->grab().toImage();
    EXPECT_EQ(m_dialog.m_first.m_events.back(), "draw");
    EXPECT_EQ(m_dialog.m_first.m_colourKind, CTLCOLOR_BTN);
    // No focus marks until the keyboard is used in the window.
    EXPECT_EQ(m_dialog.m_first.m_lastState, ODS_NOFOCUSRECT);
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor(0, 0, 255));

    // A pressed-down button is drawn with ODS_SELECTED; focus marks are still hidden because no
    // key has been used yet.
    static_cast<QAbstractButton*>(first)->setDown(true);
    first->grab();
    EXPECT_EQ(m_dialog.m_first.m_lastState, ODS_SELECTED | ODS_NOFOCUSRECT);
    QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    // An Alt press counts as use of the keyboard, so ODS_NOFOCUSRECT drops away from then on.
    QApplication::sendEvent(m_dialog.Widget(), &alt);
    first->grab();
    EXPECT_EQ(m_dialog.m_first.m_lastState, ODS_SELECTED);
    first->setEnabled(false);
    first->grab();
    // Disabling leaves ODS_DISABLED alone in the item state.
    EXPECT_EQ(m_dialog.m_first.m_lastState, ODS_DISABLED);
    EXPECT_EQ(m_dialog.m_first.SendMessage(WM_GETDLGCODE), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
}

TEST_F(ControlPlumbingTest, ToolTipWrapsAtItsMaximumWidthShowsOnlyWhileActiveAndNamesTextlessButtons)
{
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&m_dialog));
    const std::string text =
        "Preview the output. (The duration of each media file will be limited in 10 seconds for preview the "
        "result quickly)";
    ASSERT_TRUE(tip.AddTool(&m_dialog.m_second, text.c_str()));
    EXPECT_EQ(tip.GetToolCount(), 1);
    // With no maximum width set, the whole text comes back as a single line.
    EXPECT_EQ(tip.DisplayText(&m_dialog.m_second), text) << "no limit: one line";

    // The reply is the previous maximum width, and -1 means there was none.
    EXPECT_EQ(tip.SendMessage(TTM_SETMAXTIPWIDTH, 0, 400), -1);
    const QString shown = QString::fromStdString(tip.DisplayText(&m_dialog.m_second));
    const QStringList lines = shown.split(u'\n');
    EXPECT_GE(lines.size(), 2);
    const QFontMetrics metrics(QToolTip::font());
    for (const QString& line : lines) {
        EXPECT_LE(metrics.horizontalAdvance(line), 400) << line.toStdString();
    }
    // Lines are broken only at spaces, so joining them with spaces gives the original text back.
    EXPECT_EQ(lines.join(u' ').toStdString(), text);

    QWidget* second = Widget(kSecond);
    // The tool's text names the captionless button; the first button has a caption and no tool
    // yet, so its accessible name stays empty.
    EXPECT_EQ(second->accessibleName().toStdString(), text);
    EXPECT_TRUE(Widget(kFirst)->accessibleName().isEmpty());

    m_dialog.ShowWindow(SW_SHOW);
    // While the control is inactive, a tooltip request over a tool shows nothing.
    tip.SendMessage(TTM_ACTIVATE, FALSE);
    QHelpEvent ask(QEvent::ToolTip, QPoint(3, 3), second->mapToGlobal(QPoint(3, 3)));
    QCoreApplication::sendEvent(second, &ask);
    EXPECT_FALSE(QToolTip::isVisible());
    tip.Activate(TRUE);
    QCoreApplication::sendEvent(second, &ask);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), shown);
    // A new text reaches the tip on show at once; another tool's new text does not.
    tip.UpdateTipText("Now this", &m_dialog.m_second);
    EXPECT_EQ(QToolTip::text().toStdString(), "Now this");
    // Adding a tool for the first button does not affect the tip that is showing for the second.
    ASSERT_TRUE(tip.AddTool(&m_dialog.m_first, "First"));
    tip.UpdateTipText("First again", &m_dialog.m_first);
    EXPECT_EQ(QToolTip::text().toStdString(), "Now this");
    // A press hides the tip (Qt lets it fade out).
    MSG press{m_dialog.m_second.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, 0, 0, {0, 0}};
    tip.RelayEvent(&press);
    // The polling is needed because the tip fades out instead of vanishing at once.
    EXPECT_TRUE(ScriptedUiSeam::PumpUntil([] { return !QToolTip::isVisible(); }, 3000));
}

TEST_F(ControlPlumbingTest, PathEllipsisKeepsBothEndsOfATextTooLongAndShowsItWholeAsTheTip)
{
    CWnd* path = m_dialog.GetDlgItem(kPath);
    QWidget* widget = Widget(kPath);
    m_dialog.ShowWindow(SW_SHOW);
    const std::string kept =
        "Stopped. /home/someone/Music/a folder with a long name/joined.wma holds the first 37 seconds.";
    path->SetWindowTextA(kept.c_str());
    const QImage drawn = widget->grab().toImage();
    // The full text becomes the widget's tooltip while the drawn text is shortened.
    EXPECT_EQ(widget->toolTip().toStdString(), kept);
    std::string readBack;
    path->GetWindowText(readBack);
    EXPECT_EQ(readBack, kept) << "the control keeps the whole text";
    // Both ends are drawn: ink near the left and the right edge of the one line.
    const auto inkIn = [&](int from, int to) {
        for (int x = from; x < to; ++x) {
            for (int y = 0; y < drawn.height(); ++y) {
                if (qGray(drawn.pixel(x, y)) < 96) {
                    return true;
                }
            }
        }
        return false;
    };
    const int width = drawn.width();
    EXPECT_TRUE(inkIn(0, width / 8));
    // The right quarter is checked, rather than the right eighth, since the shortened line need
    // not reach the very last column.
    EXPECT_TRUE(inkIn(width - width / 4, width));

    path->SetWindowTextA("Done.");
    widget->grab();
    // The tooltip is worked out again on paint, so grab() is needed before it is checked.
    EXPECT_TRUE(widget->toolTip().isEmpty()) << "a text that fits has no tip";
}

TEST_F(ControlPlumbingTest, CoordinatesConvertBothWaysAndWindowFromPointFindsTheControl)
{
    // The dialog has to be shown so that window rectangles and WindowFromPoint use real screen
    // positions.
    m_dialog.ShowWindow(SW_SHOW);
    RECT window{};
    m_dialog.m_second.GetWindowRect(&window);
    POINT centre{(window.left + window.right) / 2, (window.top + window.bottom) / 2};
    EXPECT_EQ(WindowFromPoint(centre), m_dialog.m_second.m_hWnd);

    POINT point = centre;
    m_dialog.m_second.ScreenToClient(&point);
    // For a button the client origin is the window origin, so ScreenToClient only subtracts the
    // window's left and top.
    EXPECT_EQ(point.x, centre.x - window.left);
    EXPECT_EQ(point.y, centre.y - window.top);
    m_dialog.m_second.ClientToScreen(&point);
    EXPECT_EQ(point.x, centre.x);
    EXPECT_EQ(point.y, centre.y);

    SendMouse(Widget(kFirst), QEvent::MouseMove, {2, 3}, Qt::NoButton);
    const QPoint global = Widget(kFirst)->mapToGlobal(QPoint(2, 3));
    // GetMessagePos gives the screen position of the latest mouse message, packed like an lParam.
    EXPECT_EQ(GET_X_LPARAM(static_cast<LPARAM>(GetMessagePos())), global.x());
    EXPECT_EQ(GET_Y_LPARAM(static_cast<LPARAM>(GetMessagePos())), global.y());
}

TEST_F(ControlPlumbingTest, NextTabItemSkipsDisabledAndHiddenControlsAndWraps)
{
    CWnd* first = m_dialog.GetDlgItem(kFirst);
    CWnd* second = m_dialog.GetDlgItem(kSecond);
    CWnd* third = m_dialog.GetDlgItem(kThird);
    EXPECT_EQ(m_dialog.GetNextDlgTabItem(first), second);
    // Next after the last stop wraps around to the first; with TRUE the search goes backwards, so
    // from First it wraps to Third.
    EXPECT_EQ(m_dialog.GetNextDlgTabItem(third), first);
    EXPECT_EQ(m_dialog.GetNextDlgTabItem(first, TRUE), third);

    second->EnableWindow(FALSE);
    EXPECT_EQ(m_dialog.GetNextDlgTabItem(first), third);
    // From a disabled control the search still starts at that control's place in the order.
    EXPECT_EQ(m_dialog.GetNextDlgTabItem(second), third) << "from a disabled control, the next after it";
    third->ShowWindow(SW_HIDE);
    // With Second disabled and Third hidden, First is the only stop left, so the search comes back
    // to it.
    EXPECT_EQ(m_dialog.GetNextDlgTabItem(first), first);
}

TEST_F(ControlPlumbingTest, ProgressBarMadeAtRunTimeKeepsItsPositionInItsRangeAndTakesNoTab)
{
    constexpr int kBar = 1299;
    CProgressCtrl bar;
    RECT area{100, 40, 200, 50};
    // With the 8-point base width of 6, x converts as units times 6/4, so 100 gives 150 and 200
    // gives 300.
    m_dialog.MapDialogRect(&area);
    // Without WS_VISIBLE the bar starts hidden.
    ASSERT_TRUE(bar.Create(WS_CHILD, area, &m_dialog, kBar));
    EXPECT_EQ(m_dialog.GetDlgItem(kBar), &bar);
    EXPECT_FALSE(bar.IsWindowVisible()) << "hidden until shown";
    RECT placed{};
    bar.GetWindowRectInParent(&placed);
    EXPECT_EQ(placed.left, 150);
    EXPECT_EQ(placed.right, 300);

    bar.SetRange32(0, 1000);
    struct Step {
        int wanted;
        int shown;
    };
    // SetPos returns the previous position; 1500 is clamped to the top of the range at 1000, and
    // -5 to the bottom at 0.
    const Step steps[] = {{250, 250}, {1000, 1000}, {1500, 1000}, {-5, 0}};
    int before = 0;
    for (const Step& step : steps) {
        EXPECT_EQ(bar.SetPos(step.wanted), before) << step.wanted;
        EXPECT_EQ(bar.GetPos(), step.shown) << step.wanted;
        before = step.shown;
    }
    int lower = -1;
    int upper = -1;
    bar.GetRange(lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 1000);

    m_dialog.ShowWindow(SW_SHOW);
    bar.ShowWindow(SW_SHOW);
    EXPECT_TRUE(bar.IsWindowVisible());
    // The bar has no WS_TABSTOP, so tabbing from Third still wraps to First.
    EXPECT_EQ(m_dialog.GetNextDlgTabItem(m_dialog.GetDlgItem(kThird)), m_dialog.GetDlgItem(kFirst));
}

} // namespace
