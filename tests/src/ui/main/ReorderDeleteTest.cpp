// Moving the selected items up and down, deleting the selected items and deleting all: the
// order of the items and rows, which rows stay selected, and the audio track copy after each.
#include "tests/src/ui/main/ItemsFixture.h"

#include "src/res/ResourceIds.h"

#include <QApplication>
#include <QWidget>

namespace {

// Adds to ItemsFixture one check, run after each move or delete, that an item's duration and
// transition values travelled with the item instead of staying with its row.
class ReorderDeleteTest : public ItemsFixture {
protected:
    // Every item still carries the values Fill gave it under its name.
    void ExpectValuesFollowTheirItems() const
    {
        for (int i = 0; i < m_dialog->m_items.Count(); ++i) {
            const MediaItem& item = m_dialog->m_items[i];
            // The file name's first letter gives the position Fill gave the item: "A" is 0 and "C"
            // is 2, so item C must still have 3 * kUnitsPerSecond + 5'000'000, effect 2 and a
            // transition of 2 * kUnitsPerSecond.
            const int original = FileNameOf(item.path)[0] - 'A';
            EXPECT_EQ(item.duration, (original + 1) * kUnitsPerSecond + 5'000'000) << i;
            EXPECT_EQ(item.transitionEffect, original) << i;
            EXPECT_EQ(item.transitionDuration, original * kUnitsPerSecond) << i;
        }
    }
};

TEST_F(ReorderDeleteTest, SelectedItemsMoveAsBlocksAndStaySelected)
{
    // One press of `command` on five items with `selected` chosen: `order` is the expected names
    // as letters, and `selectedAfter` is the rows still selected.
    struct Case {
        int command;
        std::vector<int> selected;
        const char* order;
        std::vector<int> selectedAfter;
    };
    // Move up on {1, 3} swaps B with A and D with C, giving BADCE with the selection following to
    // {0, 2}; the block {1, 2, 3, 4} rises by one and A drops to the end.
    const Case cases[] = {
        {IDC_MOVE_UP, {1, 3}, "BADCE", {0, 2}},
        {IDC_MOVE_DOWN, {1, 3}, "ACBED", {2, 4}},
        {IDC_MOVE_DOWN, {2, 3}, "ABECD", {3, 4}},
        {IDC_MOVE_UP, {2, 3}, "ACDBE", {1, 2}},
        {IDC_MOVE_UP, {1, 2, 3, 4}, "BCDEA", {0, 1, 2, 3}},
        // A selection touching the edge it moves towards moves nothing at all.
        {IDC_MOVE_UP, {0, 2}, "ABCDE", {0, 2}},
        {IDC_MOVE_DOWN, {2, 4}, "ABCDE", {2, 4}},
    };
    for (const Case& c : cases) {
        // Fill runs again for every case, so no case depends on what the one before left.
        Fill(5);
        Select(c.selected);
        Press(c.command);
        // Names() checks the item store and Rows() the list control; both must show the same
        // order.
        EXPECT_EQ(Names(), c.order) << c.order;
        EXPECT_EQ(Rows(), c.order) << c.order;
        EXPECT_EQ(SelectedRows(), c.selectedAfter) << c.order;
        // A move that has a selection shows no box, even one at an edge that changes nothing.
        EXPECT_TRUE(Messages().empty());
        ExpectValuesFollowTheirItems();
    }
}

// Traced: ABCDE becomes ACDBE, then CDABE; the third Move up finds C at the top and changes
// nothing.
TEST_F(ReorderDeleteTest, PressingAgainMovesTheSameItemsFurtherUntilTheEdge)
{
    Fill(5);
    Select({2, 3});
    Press(IDC_MOVE_UP);
    Press(IDC_MOVE_UP);
    EXPECT_EQ(Names(), "CDABE");
    Press(IDC_MOVE_UP);
    EXPECT_EQ(Names(), "CDABE");
    EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 1}));
    // Three presses of Move down take CD from rows 0 and 1 to rows 3 and 4: CDABE, ACDBE, ABCDE,
    // ABECD.
    for (int i = 0; i < 3; ++i) {
        Press(IDC_MOVE_DOWN);
    }
    EXPECT_EQ(Names(), "ABECD");
    EXPECT_EQ(Rows(), "ABECD");
    EXPECT_EQ(SelectedRows(), (std::vector<int>{3, 4}));
    ExpectValuesFollowTheirItems();
}

TEST_F(ReorderDeleteTest, AtTheEdgeTheListTakesTheFocus)
{
    Fill(3);
    // The window is shown and made active so that focus changes are real, and the Add button takes
    // the focus first so a move to the list can be seen.
    QWidget* window = m_dialog->Widget();
    window->show();
    QApplication::setActiveWindow(window);
    CWnd* addButton = m_dialog->GetDlgItem(IDC_ADD);
    addButton->SetFocus();
    ASSERT_EQ(CWnd::GetFocus(), addButton);
    Select({0});
    // Row 0 cannot move up, so nothing moves, yet the focus still goes to the list.
    Press(IDC_MOVE_UP);
    EXPECT_EQ(CWnd::GetFocus(), &m_dialog->m_list);

    addButton->SetFocus();
    Select({2});
    Press(IDC_MOVE_DOWN);
    EXPECT_EQ(CWnd::GetFocus(), &m_dialog->m_list);
}

// Only a list with items and no selection asks; an empty list, or a lone selected row at both
// edges, gets no box at all.
TEST_F(ReorderDeleteTest, CommandsWithoutASelectionAskForOneOnlyWhenThereIsSomethingToDo)
{
    struct Case {
        int command;
        int items;
        std::vector<int> selected;
        bool asks;
    };
    const Case cases[] = {
        {IDC_MOVE_UP, 3, {}, true},     {IDC_MOVE_DOWN, 3, {}, true},   {IDC_DELETE_SELECTED, 3, {}, true},
        {IDC_MOVE_UP, 0, {}, false},    {IDC_MOVE_DOWN, 0, {}, false},  {IDC_DELETE_SELECTED, 0, {}, false},
        {IDC_MOVE_UP, 1, {0}, false},   {IDC_MOVE_DOWN, 1, {0}, false}, {IDC_MOVE_UP, 1, {}, false},
        {IDC_DELETE_ALL, 0, {}, false},
    };
    for (const Case& c : cases) {
        Fill(c.items);
        Select(c.selected);
        // Clears what Fill and earlier cases recorded, so Messages() holds only this press.
        m_seam.ClearRecords();
        // A refused command must leave the item store and the rows as they were.
        const std::string before = Names();
        Press(c.command);
        const std::vector<Shown> expected =
            c.asks ? std::vector<Shown>{{"Please select items!", AppCaption()}} : std::vector<Shown>{};
        EXPECT_EQ(Messages(), expected) << c.command << " with " << c.items;
        EXPECT_EQ(Names(), before);
        EXPECT_EQ(Rows(), before);
    }
}

TEST_F(ReorderDeleteTest, DeletingSelectedItemsLeavesTheRestInOrderWithoutASelection)
{
    struct Case {
        std::vector<int> selected;
        const char* left;
    };
    // Deleting {1, 3} removes B and D and leaves ACE; deleting all five rows leaves no names at
    // all.
    const Case cases[] = {{{1, 3}, "ACE"}, {{0, 1, 2, 3, 4}, ""}, {{4}, "ABCD"}, {{0}, "BCDE"}};
    for (const Case& c : cases) {
        Fill(5);
        Select(c.selected);
        Press(IDC_DELETE_SELECTED);
        EXPECT_EQ(Names(), c.left);
        EXPECT_EQ(Rows(), c.left);
        EXPECT_TRUE(SelectedRows().empty());
        ExpectValuesFollowTheirItems();
    }
}

TEST_F(ReorderDeleteTest, DeleteAllEmptiesAFullListWithoutAsking)
{
    Fill(kMaxItems);
    // The full list and a selected row must not make Delete All ask anything.
    Select({3, 999});
    Press(IDC_DELETE_ALL);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(m_dialog->m_items.Count(), 0);
    EXPECT_EQ(m_dialog->m_list.GetItemCount(), 0);
}

} // namespace
