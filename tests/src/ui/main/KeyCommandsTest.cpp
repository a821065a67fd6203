// The main dialog's keys reach the buttons' own commands: the same list afterwards, the same
// selection and the same messages as clicking the button, whichever control has the focus.
#include "tests/src/ui/main/ItemsFixture.h"

#include "src/res/ResourceIds.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

class KeyCommandsTest : public ItemsFixture {
protected:
    void Key(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QCoreApplication::sendEvent(target, &release);
    }
    QWidget* List() const { return m_dialog->m_list.Widget(); }

    struct State {
        std::string names;
        std::string rows;
        std::vector<int> selected;
        std::vector<Shown> messages;
        bool operator==(const State&) const = default;
    };
    State Now() const { return {Names(), Rows(), SelectedRows(), Messages()}; }
};

TEST_F(KeyCommandsTest, KeysDoWhatTheirButtonsDo)
{
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int button;
        std::vector<int> selected;
    };
    const Case cases[] = {
        {"Delete without a selection", Qt::Key_Delete, Qt::NoModifier, IDC_DELETE_SELECTED, {}},
        {"Ctrl+Up", Qt::Key_Up, Qt::ControlModifier, IDC_MOVE_UP, {2, 3}},
        {"Ctrl+Up at the top", Qt::Key_Up, Qt::ControlModifier, IDC_MOVE_UP, {0}},
        {"Ctrl+Down", Qt::Key_Down, Qt::ControlModifier, IDC_MOVE_DOWN, {1}},
        {"Ctrl+Down without a selection", Qt::Key_Down, Qt::ControlModifier, IDC_MOVE_DOWN, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_seam.ClearRecords();
        Fill(5);
        Select(c.selected);
        Press(c.button);
        const State clicked = Now();
        // The key pressed in the list and in the dialog itself, each on a fresh list.
        for (QWidget* focus : {List(), m_dialog->Widget()}) {
            m_seam.ClearRecords();
            Fill(5);
            Select(c.selected);
            Key(focus, c.key, c.modifiers);
            EXPECT_EQ(Now(), clicked);
        }
    }
    // The table compares changes, not only nothing against nothing.
    Fill(5);
    Select({0});
    Key(List(), Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(Names(), "BCDE");
}

// Delete deletes as the button does, then leaves the user in the list on the row that took the
// first deleted one's place (the last row when the end went), so Delete, Delete removes two rows
// and no slip of the arrow keys lands on another button.
TEST_F(KeyCommandsTest, DeleteKeepsTheFocusInTheListOnTheNextRow)
{
    m_dialog->ShowWindow(SW_SHOW);
    QApplication::setActiveWindow(m_dialog->Widget());
    struct Step {
        std::vector<int> selected; // before the key
        std::string names;         // after it
        std::vector<int> selectedAfter;
    };
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"Delete, Delete", {{{1}, "ACDE", {1}}, {{1}, "ADE", {1}}}},
        {"rows apart", {{{1, 3}, "ACE", {1}}}},
        {"the last row", {{{4}, "ABCD", {3}}, {{3}, "ABC", {2}}}},
        {"the only row left", {{{0, 1, 2, 3}, "E", {0}}, {{0}, "", {}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_seam.ClearRecords();
        Fill(5);
        for (const Step& step : c.steps) {
            Select(step.selected);
            m_dialog->m_list.SetFocus();
            Key(List(), Qt::Key_Delete, Qt::NoModifier);
            EXPECT_EQ(Names(), step.names);
            EXPECT_EQ(SelectedRows(), step.selectedAfter);
            EXPECT_EQ(QApplication::focusWidget(), List());
            if (!step.selectedAfter.empty()) {
                EXPECT_EQ(m_dialog->m_list.GetItemState(step.selectedAfter.front(), LVIS_FOCUSED), LVIS_FOCUSED);
            }
        }
        EXPECT_TRUE(Messages().empty());
    }
}

TEST_F(KeyCommandsTest, CtrlASelectsEveryRowAndPlainKeysStayTheLists)
{
    Fill(4);
    Select({2});
    Key(List(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 1, 2, 3}));
    // Plain Up or a bare letter are not commands: the order stays.
    Key(List(), Qt::Key_Up, Qt::NoModifier);
    Key(List(), Qt::Key_A, Qt::NoModifier);
    EXPECT_EQ(Names(), "ABCD");
}

TEST_F(KeyCommandsTest, InsertAndCtrlOAddLikeTheAddButton)
{
    const ItemsMedia& media = Media();
    m_seam.ChooseFiles({media.wave29});
    Key(List(), Qt::Key_Insert, Qt::NoModifier);
    m_seam.ChooseFiles({media.mp3});
    Key(List(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(m_dialog->m_items.Count(), 2);
    EXPECT_STREQ(m_dialog->m_items[0].path, media.wave29.c_str());
    EXPECT_STREQ(m_dialog->m_items[1].path, media.mp3.c_str());
    EXPECT_EQ(m_seam.FileDialogs().size(), 2u);
}

TEST_F(KeyCommandsTest, KeyOfADisabledButtonDoesNothing)
{
    Fill(3);
    Select({0});
    m_dialog->GetDlgItem(IDC_DELETE_SELECTED)->EnableWindow(FALSE);
    Key(List(), Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(Names(), "ABC");
    m_dialog->GetDlgItem(IDC_DELETE_SELECTED)->EnableWindow(TRUE);
    Key(List(), Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(Names(), "BC");
}

} // namespace
