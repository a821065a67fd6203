// Keyboard cues on the main window: a mouse user sees the flat buttons without a focus mark;
// once Tab, an arrow key or Alt is pressed in the window, the focused button draws a dotted
// focus rectangle inside its face, and the list its focused row.
#include "tests/src/ui/main/ItemsFixture.h"

#include "src/res/ResourceIds.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>

namespace {

class FocusCueTest : public ItemsFixture {
protected:
    void Key(QWidget* target, Qt::Key key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }
    // Dark pixels on the line where the focus rectangle's left side runs, 3 pixels inside the
    // face, between its top and bottom.
    static int MarkPixels(QWidget* button)
    {
        const QImage picture = button->grab().toImage();
        const int ratio = static_cast<int>(picture.devicePixelRatio());
        int dark = 0;
        for (int y = 4 * ratio; y < picture.height() - 4 * ratio; ++y) {
            if (qGray(picture.pixel(3 * ratio, y)) < 100) {
                ++dark;
            }
        }
        return dark;
    }
    bool CuesShown() const { return m_dialog->Widget()->testAttribute(Qt::WA_KeyboardFocusChange); }
};

TEST_F(FocusCueTest, AMouseUserSeesNoMarkAKeyboardUserSeesOne)
{
    struct Case {
        const char* name;
        Qt::Key key;
    };
    const Case cases[] = {{"Tab", Qt::Key_Tab}, {"an arrow key", Qt::Key_Down}, {"Alt", Qt::Key_Alt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_dialog->DestroyWindow();
        m_dialog = Start();
        m_dialog->ShowWindow(SW_SHOW);
        QApplication::setActiveWindow(m_dialog->Widget());
        QWidget* add = m_dialog->m_addButton.Widget();
        QWidget* options = m_dialog->m_optionsButton.Widget();
        // Focus given as a click gives it: no mark.
        m_dialog->m_addButton.SetFocus();
        ASSERT_TRUE(add->hasFocus());
        EXPECT_FALSE(CuesShown());
        EXPECT_EQ(MarkPixels(add), 0);
        EXPECT_EQ(MarkPixels(options), 0);

        Key(c.key == Qt::Key_Tab ? add : m_dialog->Widget(), c.key);
        EXPECT_TRUE(CuesShown());
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused == add || focused == options);
        EXPECT_GT(MarkPixels(focused), 5);
        // Only the focused button carries it.
        EXPECT_EQ(MarkPixels(focused == add ? options : add), 0);
    }
}

} // namespace
