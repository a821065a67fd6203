// The main dialog's icon buttons as a user meets them: hover frame and cursor, clicks that
// still reach the dialog, the "&" caption, disabling, icon placement, tooltips, the background
// snapshot, refused settings, and the empty owner-drawn menus.
#include "tests/src/ui/main/ItemsFixture.h"

#include "platform/ui/GdiObjects.h"
#include "src/res/ResourceIds.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QPalette>

#include <gtest/gtest.h>

namespace {

// Each test starts from the main dialog built by ItemsFixture, shown so that its buttons can be
// grabbed and tracked for hovering.
class IconButtonTest : public ItemsFixture {
protected:
    void SetUp() override
    {
        ItemsFixture::SetUp();
        m_dialog->ShowWindow(SW_SHOW);
    }

    // at is in widget coordinates. held is the set of buttons down after the event, and button is
    // the one that changed.
    static void Mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons held,
                      Qt::MouseButton button = Qt::NoButton)
    {
        QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }
    static void Leave(QWidget* widget)
    {
        // A Leave event sent directly, without moving the cursor.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &leave);
    }
    static QImage Picture(QWidget* widget) { return widget->grab().toImage(); }
    // Turns a system colour into a QColor, so that grabbed pixels can be compared with it.
    static QColor System(int index)
    {
        const COLORREF colour = GetSysColor(index);
        return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    }
};

// A highlight-coloured top-left pixel and a shadow-coloured bottom-right pixel make up the raised
// frame. The hover cursor is a bitmap with its hot spot at (5, 0).
TEST_F(IconButtonTest, EnteringLightsTheRaisedFrameOnceAndLeavingDropsIt)
{
    CIconButton& button = m_dialog->m_optionsButton;
    QWidget* widget = button.Widget();
    EXPECT_NE(Picture(widget).pixelColor(0, 0), System(COLOR_BTNHIGHLIGHT)) << "flat while the mouse is elsewhere";

    Mouse(widget, QEvent::MouseMove, {10, 10}, Qt::NoButton);
    EXPECT_TRUE(button.IsHot());
    const QImage hot = Picture(widget);
    EXPECT_EQ(hot.pixelColor(0, 0), System(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(hot.pixelColor(hot.width() - 1, hot.height() - 1), System(COLOR_BTNSHADOW));
    EXPECT_EQ(widget->cursor().shape(), Qt::BitmapCursor) << "the program's hand";
    EXPECT_EQ(widget->cursor().hotSpot(), QPoint(5, 0));

    // A second move inside the button leaves it hot.
    Mouse(widget, QEvent::MouseMove, {12, 14}, Qt::NoButton);
    EXPECT_TRUE(button.IsHot());
    Leave(widget);
    EXPECT_FALSE(button.IsHot());
    EXPECT_NE(Picture(widget).pixelColor(0, 0), System(COLOR_BTNHIGHLIGHT));

    // Dragging in with the left button held does not light it.
    Mouse(widget, QEvent::MouseMove, {10, 10}, Qt::LeftButton);
    EXPECT_FALSE(button.IsHot());
    // Nor does the mouse over another window while this one gets the move.
    Mouse(widget, QEvent::MouseMove, {-40, 10}, Qt::NoButton);
    EXPECT_FALSE(button.IsHot());
}

// When pressed, the frame's two colours swap. Inside the frame every pixel equals the idle one
// shifted by (1, 1); the loop bounds skip the frame and keep x + 1 and y + 1 inside the image.
TEST_F(IconButtonTest, PressedButtonIsSunkenWithItsIconOnePixelLower)
{
    QWidget* widget = m_dialog->m_deleteAllButton.Widget();
    const QImage idle = Picture(widget);
    static_cast<QAbstractButton*>(widget)->setDown(true);
    const QImage pressed = Picture(widget);
    static_cast<QAbstractButton*>(widget)->setDown(false);
    EXPECT_EQ(pressed.pixelColor(0, 0), System(COLOR_BTNSHADOW));
    EXPECT_EQ(pressed.pixelColor(pressed.width() - 1, pressed.height() - 1), System(COLOR_BTNHIGHLIGHT));
    int differences = 0;
    for (int y = 2; y < idle.height() - 3; ++y) {
        for (int x = 2; x < idle.width() - 3; ++x) {
            differences += idle.pixel(x, y) != pressed.pixel(x + 1, y + 1) ? 1 : 0;
        }
    }
    EXPECT_EQ(differences, 0);
}

// With three items and the third selected, each click moves it up once: ABC becomes ACB, then CAB.
// The double click has to count as the second click.
TEST_F(IconButtonTest, ADoubleClickActsAsTwoClicksOnTheDialogsCommand)
{
    Fill(3);
    Select({2});
    QWidget* up = m_dialog->m_moveUpButton.Widget();
    const QPoint centre(up->width() / 2, up->height() / 2);
    Mouse(up, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    Mouse(up, QEvent::MouseButtonRelease, centre, Qt::NoButton, Qt::LeftButton);
    Mouse(up, QEvent::MouseButtonDblClick, centre, Qt::LeftButton, Qt::LeftButton);
    Mouse(up, QEvent::MouseButtonRelease, centre, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(Names(), "CAB");
}

// Disabling the focused hot button clears its hot state. Focus moves on to the help button.
TEST_F(IconButtonTest, DisablingAHotButtonMovesTheFocusOnAndDropsTheFrame)
{
    CIconButton& button = m_dialog->m_joinButton;
    QApplication::setActiveWindow(m_dialog->Widget());
    button.SetFocus();
    ASSERT_EQ(CWnd::GetFocus(), &button);
    Mouse(button.Widget(), QEvent::MouseMove, {10, 10}, Qt::NoButton);
    ASSERT_TRUE(button.IsHot());
    button.EnableWindow(FALSE);
    EXPECT_FALSE(button.IsHot());
    EXPECT_EQ(CWnd::GetFocus(), &m_dialog->m_helpButton);
}

// The add icon is 32 wide and the move-down icon 16 high. The exit button has no icon, and its
// layout is IconAbove.
TEST_F(IconButtonTest, ButtonsCarryTheirIconsLayoutTipsAndAccessibleNames)
{
    EXPECT_EQ(m_dialog->m_addButton.IconSize().cx, 32);
    EXPECT_EQ(m_dialog->m_moveDownButton.IconSize().cy, 16);
    EXPECT_EQ(m_dialog->m_exitButton.IconSize().cx, 0);
    EXPECT_EQ(m_dialog->m_exitButton.GetIconLayout(), CIconButton::IconAbove);
    EXPECT_NE(m_dialog->m_aboutButton.HoverCursor(), nullptr);
    EXPECT_EQ(m_dialog->m_addButton.ToolTip().DisplayText(&m_dialog->m_addButton, 1),
              "Add audio or video files to list");
    EXPECT_EQ(m_dialog->m_deleteSelectedButton.Widget()->accessibleName().toStdString(), "Delete selected item");
    // A button with a caption keeps the caption as its name; the tip describes it.
    EXPECT_TRUE(m_dialog->m_joinButton.Widget()->accessibleName().isEmpty());
    EXPECT_EQ(m_dialog->m_joinButton.Widget()->accessibleDescription().toStdString(), "Join the files to wma");

    // The preview's long tip wraps at 400 pixels.
    const std::string preview = m_dialog->m_previewButton.ToolTip().DisplayText(&m_dialog->m_previewButton, 1);
    EXPECT_EQ(m_dialog->m_previewButton.ToolTip().GetMaxTipWidth(), 400);
    EXPECT_NE(preview.find('\n'), std::string::npos);
}

// The item is 100 by 52 and the icon 32 by 32. With IconLeft and a caption, the image starts at 3,
// (52-32)/2 = 10 down, and the caption starts at 3 + 32 = 35. Without a caption, left is
// (100-32)/2 = 34. Pressing shifts the image one pixel right and down.
TEST_F(IconButtonTest, CaptionedIconSitsBelowTheTopAndAnIconAloneIsCentredForEveryLayout)
{
    CIconButton& button = m_dialog->m_addButton;
    const RECT item{0, 0, 100, 52};
    struct Case {
        int layout;
        BOOL hasCaption;
        BOOL pressed;
        // Only the image's left and top come from the layout; right and bottom stay at the item's
        // edges, plus one when pressed.
        RECT image;
        RECT captionRect;
    };
    const Case cases[] = {
        {CIconButton::IconLeft, TRUE, FALSE, {3, 10, 100, 52}, {35, 0, 100, 52}},
        {CIconButton::IconLeft, FALSE, FALSE, {34, 10, 100, 52}, {0, 0, 100, 52}},
        {CIconButton::IconAbove, TRUE, FALSE, {34, 3, 100, 52}, {0, 32, 100, 52}},
        {CIconButton::IconAbove, FALSE, FALSE, {34, 10, 100, 52}, {0, 0, 100, 52}},
        {CIconButton::IconRight, FALSE, FALSE, {34, 0, 100, 52}, {0, 0, 100, 52}},
        {CIconButton::IconOverText, TRUE, FALSE, {0, 0, 100, 52}, {0, 0, 100, 52}},
        {CIconButton::IconAbove, TRUE, TRUE, {35, 4, 101, 53}, {0, 32, 100, 52}},
        {CIconButton::IconAbove, FALSE, TRUE, {35, 11, 101, 53}, {0, 0, 100, 52}},
    };
    for (const Case& c : cases) {
        // A return of 0 means the layout was accepted. Repaint::No keeps the button from redrawing
        // on every case.
        ASSERT_EQ(button.SetIconLayout(c.layout, CIconButton::Repaint::No), 0u);
        RECT image{};
        // The caption rectangle starts as the whole item, and the computation narrows it.
        RECT caption = item;
        button.ComputeImageRect(c.hasCaption, &item, &image, &caption, c.pressed, 32, 32);
        const auto same = [](const RECT& a, const RECT& b) {
            return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
        };
        EXPECT_TRUE(same(image, c.image))
            << c.layout << c.hasCaption << c.pressed << ": " << image.left << "," << image.top;
        EXPECT_TRUE(same(caption, c.captionRect))
            << c.layout << c.hasCaption << ": " << caption.left << "," << caption.top;
    }

    // With a caption on the right, the icon goes to the client's right edge.
    button.SetIconLayout(CIconButton::IconRight, CIconButton::Repaint::No);
    RECT client;
    button.GetClientRect(&client);
    RECT image{};
    RECT caption = item;
    button.ComputeImageRect(TRUE, &item, &image, &caption, FALSE, 32, 32);
    EXPECT_EQ(image.left, client.right - 32 - 3);
    EXPECT_EQ(caption.left, 3);
    EXPECT_EQ(caption.right, 100 - 32 - 3);
}

// A refused layout returns the value it was given and keeps IconAbove. An unknown resource id
// makes LoadIcons or SetHoverCursor return 1 and leaves no icon or cursor. Valid ids return 0.
TEST_F(IconButtonTest, RefusedLayoutAndMissingResourcesAreReported)
{
    CIconButton& button = m_dialog->m_addButton;
    EXPECT_EQ(button.SetIconLayout(4, CIconButton::Repaint::No), 4u);
    EXPECT_EQ(button.GetIconLayout(), CIconButton::IconAbove);
    EXPECT_EQ(button.LoadIcons(9999, 0), 1u);
    EXPECT_EQ(button.IconSize().cx, 0) << "no icon is shown";
    EXPECT_EQ(button.LoadIcons(IDI_ADD, CIconButton::kIdleGrey), 0u);
    EXPECT_EQ(button.SetHoverCursor(9999, CIconButton::Repaint::No), 1u);
    EXPECT_EQ(button.HoverCursor(), nullptr);
    EXPECT_EQ(button.SetHoverCursor(IDC_HAND_CURSOR, CIconButton::Repaint::No), 0u);
}

// The button draws its background from a snapshot. A palette change alone leaves the pixel as it
// was; after WM_SYSCOLORCHANGE the new window colour shows.
TEST_F(IconButtonTest, BackgroundSnapshotIsKeptUntilTheSystemColoursChange)
{
    QWidget* widget = m_dialog->m_homepageButton.Widget();
    QWidget* window = m_dialog->Widget();
    const QColor before = Picture(widget).pixelColor(2, 2);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QColor(200, 30, 30));
    window->setPalette(palette);
    EXPECT_EQ(Picture(widget).pixelColor(2, 2), before) << "the snapshot is taken once";
    m_dialog->m_homepageButton.SendMessage(WM_SYSCOLORCHANGE);
    EXPECT_EQ(Picture(widget).pixelColor(2, 2), QColor(200, 30, 30));
}

// No owner-drawn menu is registered and no image is shared, before or after the dialog is
// destroyed. The button's menu has no handle, but its runtime class still reports QVMenu derived
// from CMenu.
TEST_F(IconButtonTest, OwnerDrawnMenusStayEmptyAndUnregistered)
{
    EXPECT_EQ(QVMenu::RegisteredMenuCount(), 0u);
    EXPECT_EQ(QVMenu::SharedImageCount(), 0u);
    const QVMenu& menu = m_dialog->m_addButton.Menu();
    EXPECT_EQ(menu.GetSafeHmenu(), nullptr);
    EXPECT_STREQ(menu.GetRuntimeClass()->m_lpszClassName, "QVMenu");
    EXPECT_TRUE(menu.IsKindOf(&CMenu::classCMenu));
    EXPECT_FALSE(QVMenu::IsMenu(nullptr));
    // Keyboard and measuring requests get the default handling.
    EXPECT_EQ(m_dialog->m_addButton.SendMessage(WM_MENUCHAR, 'a', 0), 0);
    m_dialog->DestroyWindow();
    EXPECT_EQ(QVMenu::RegisteredMenuCount(), 0u);
}

} // namespace
