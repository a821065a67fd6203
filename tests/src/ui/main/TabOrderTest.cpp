// Tab walks the main window from top to bottom, left to right, through every control the
// user can reach, and Shift+Tab walks back.
#include "tests/src/ui/main/ItemsFixture.h"

#include "src/res/ResourceIds.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

class TabOrderTest : public ItemsFixture {
protected:
    // The id of the control that has the focus after Tab (or Shift+Tab) in the focused one.
    int TabFrom(Qt::KeyboardModifiers modifiers)
    {
        QWidget* focused = QApplication::focusWidget();
        if (!focused) {
            return 0;
        }
        QKeyEvent press(QEvent::KeyPress, modifiers == Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab, modifiers);
        QApplication::sendEvent(focused, &press);
        CWnd* now = CWnd::GetFocus();
        return now ? now->GetDlgCtrlID() : 0;
    }
};

TEST_F(TabOrderTest, TabGoesTopToBottomLeftToRightAndBack)
{
    Fill(3);
    m_dialog->ShowWindow(SW_SHOW);
    QApplication::setActiveWindow(m_dialog->Widget());
    m_dialog->GetDlgItem(IDC_ADD)->SetFocus();
    ASSERT_EQ(CWnd::GetFocus(), m_dialog->GetDlgItem(IDC_ADD));

    const std::vector<int> order{IDC_ADD,        IDC_OPTIONS,  IDC_JOIN,      ID_HELP,
                                 IDC_ITEM_LIST,  IDC_MOVE_UP,  IDC_MOVE_DOWN, IDC_DELETE_SELECTED,
                                 IDC_DELETE_ALL, IDC_HOMEPAGE, IDC_ABOUT,     IDC_EXIT};
    std::vector<int> forward{IDC_ADD};
    for (std::size_t step = 1; step <= order.size(); ++step) {
        forward.push_back(TabFrom(Qt::NoModifier));
    }
    std::vector<int> expected = order;
    expected.push_back(IDC_ADD); // round to the top again
    EXPECT_EQ(forward, expected);

    std::vector<int> backward{IDC_ADD};
    for (std::size_t step = 1; step <= order.size(); ++step) {
        backward.push_back(TabFrom(Qt::ShiftModifier));
    }
    std::vector<int> reversed{IDC_ADD};
    reversed.insert(reversed.end(), order.rbegin(), order.rend());
    EXPECT_EQ(backward, reversed);
}

} // namespace
