// The item list model and its list view: the texts shown for an item, removing items, the
// audio track copy and rebuilding or updating the rows.
#include "tests/src/MainDialogFixture.h"

#include <cstring>

namespace {

// Both '/' and '\\' count as separators and dots do not; a path ending in a separator yields an
// empty name, e.g. "/music/" gives "".
TEST(ItemTextTest, FileNameIsTheTextAfterTheLastSeparator)
{
    struct Case {
        const char* path;
        const char* name;
    };
    const Case cases[] = {
        {"/music/live.at.the.hall.mp3", "live.at.the.hall.mp3"},
        {"song.mp3", "song.mp3"},
        {"", ""},
        {"C:\\Music\\a.wav", "a.wav"},
        {"/mixed\\folder/b.ogg", "b.ogg"},
        {"/folder\\c.flac", "c.flac"},
        {"/music/", ""},
        {"/", ""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(FileNameOf(c.path), c.name) << c.path;
    }
}

// Durations are in 100 ns units: 29,000,000 is 2.9 s and shows "2"; truncation goes toward zero,
// so -29,000,000 shows "-2", and the largest case, 40,000,000,000 s, must come through whole.
TEST(ItemTextTest, DurationIsShownInWholeSecondsTruncated)
{
    struct Case {
        REFERENCE_TIME duration;
        const char* text;
    };
    const Case cases[] = {
        {29'000'000, "2"},
        {9'999'999, "0"},
        {0, "0"},
        {10'000'000, "1"},
        {36'000'000'000, "3600"},
        {-29'000'000, "-2"},
        {400'000'000'000'000'000, "40000000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DurationText(c.duration), c.text) << c.duration;
    }
}

// Milliseconds are rounded: 9,999,999 units is 999.9999 ms and carries into "0:00:01.000", while
// 9,994,999 is 999.4999 ms and stays "0:00:00.999"; negative values show zero, and hours have no
// fixed width, e.g. 1,234,567,890,123 units is 123,456.789 s, or 34 h 17 min 36.789 s.
TEST(ItemTextTest, ExactDurationIsHoursMinutesSecondsAndRoundedMilliseconds)
{
    struct Case {
        REFERENCE_TIME duration;
        const char* text;
    };
    const Case cases[] = {
        {29'000'000, "0:00:02.900"},
        {9'999'999, "0:00:01.000"},
        {9'994'999, "0:00:00.999"},
        {0, "0:00:00.000"},
        {-5, "0:00:00.000"},
        {36'000'000'000, "1:00:00.000"},
        {35'999'990'000, "0:59:59.999"},
        {1'234'567'890'123, "34:17:36.789"},
        {400'000'000'000'000'000, "11111111:06:40.000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExactDurationText(c.duration), c.text) << c.duration;
    }
}

// MAX_PATH - 1 characters fit with the terminator; MAX_PATH characters are refused, and the item
// keeps the path it held before.
TEST(ItemTextTest, PathThatDoesNotFitIsRefusedNotCut)
{
    MediaItem item;
    ASSERT_TRUE(item.SetPath("/music/a.mp3"));
    const std::string longest(MAX_PATH - 1, 'a');
    EXPECT_TRUE(item.SetPath(longest.c_str()));
    EXPECT_EQ(std::strlen(item.path), MAX_PATH - 1);
    const std::string overlong(MAX_PATH, 'b');
    EXPECT_FALSE(item.SetPath(overlong.c_str()));
    EXPECT_EQ(std::string(item.path), longest);
}

class ItemListTest : public MainDialogFixture {
protected:
    void SetUp() override
    {
        MainDialogFixture::SetUp();
        // Every test of this fixture works on one started dialog.
        m_dialog = Start();
    }

    // Items named A, B, ... with durations 1 s, 2 s, ... and their own transition values.
    void Fill(int count)
    {
        m_dialog->m_items.Clear();
        for (int i = 0; i < count; ++i) {
            MediaItem& item = *m_dialog->m_items.Append({});
            item.SetPath(("/music/" + std::string(1, static_cast<char>('A' + i)) + ".mp3").c_str());
            // Each duration carries an extra half second, so the list's truncated seconds show
            // e.g. 1.5 s as "1".
            item.duration = (i + 1) * kUnitsPerSecond + 5'000'000;
            item.transitionEffect = i;
            item.transitionDuration = i * kUnitsPerSecond;
        }
    }

    // One letter per item, the first character of its file name, so Fill(3) gives "ABC".
    std::string Names() const
    {
        std::string names;
        for (int i = 0; i < m_dialog->m_items.Count(); ++i) {
            names += FileNameOf(m_dialog->m_items[i].path)[0];
        }
        return names;
    }

    // The same letter per row, taken from the first column's text, so the view can be compared
    // with the model.
    std::string Rows() const
    {
        std::string rows;
        for (int row = 0; row < m_dialog->m_list.GetItemCount(); ++row) {
            rows += m_dialog->m_list.GetItemText(row, 0).substr(0, 1);
        }
        return rows;
    }

    std::vector<int> SelectedRows() const
    {
        std::vector<int> rows;
        // Starts from -1, before the first row, and stops when GetNextItem returns -1.
        for (int row = m_dialog->m_list.GetNextItem(-1, LVNI_SELECTED); row != -1;
             row = m_dialog->m_list.GetNextItem(row, LVNI_SELECTED)) {
            rows.push_back(row);
        }
        return rows;
    }

    std::unique_ptr<InspectableMainDlg> m_dialog;
};

TEST_F(ItemListTest, RefreshShowsNameAndSecondsOfEveryItemAndDropsTheSelection)
{
    Fill(3);
    m_dialog->RefreshItemList();
    ASSERT_EQ(m_dialog->m_list.GetItemCount(), 3);
    EXPECT_EQ(m_dialog->m_list.GetItemText(0, 0), "A.mp3");
    EXPECT_EQ(m_dialog->m_list.GetItemText(0, 1), "1");
    EXPECT_EQ(m_dialog->m_list.GetItemText(2, 0), "C.mp3");
    EXPECT_EQ(m_dialog->m_list.GetItemText(2, 1), "3");

    m_dialog->m_list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    m_dialog->RefreshItemList();
    // Rebuilding the rows drops any selection.
    EXPECT_TRUE(SelectedRows().empty());

    m_dialog->m_items.Clear();
    m_dialog->RefreshItemList();
    EXPECT_EQ(m_dialog->m_list.GetItemCount(), 0);
}

TEST_F(ItemListTest, RemoveMovesTheFollowingItemsUpWithTheirValues)
{
    struct Case {
        int count;
        int removed;
        const char* names;
    };
    // Each case fills afresh, removes one index and names the items that are left.
    const Case cases[] = {
        {5, 0, "BCDE"},
        {5, 2, "ABDE"},
        {5, 4, "ABCD"},
        {1, 0, ""},
        // Out of range: nothing changes rather than the count going wrong.
        {3, 3, "ABC"},
        {3, -1, "ABC"},
        {0, 0, ""},
    };
    for (const Case& c : cases) {
        Fill(c.count);
        m_dialog->m_items.Remove(c.removed);
        EXPECT_EQ(Names(), c.names) << c.count << " " << c.removed;
    }
    Fill(5);
    m_dialog->m_items.Remove(1);
    // The item now at index 1 is the former C, carrying all of its own values.
    const MediaItem& moved = m_dialog->m_items[1];
    EXPECT_STREQ(moved.path, "/music/C.mp3");
    EXPECT_EQ(moved.duration, 3 * kUnitsPerSecond + 5'000'000);
    EXPECT_EQ(moved.transitionEffect, 2);
    EXPECT_EQ(moved.transitionDuration, 2 * kUnitsPerSecond);
}

TEST_F(ItemListTest, RowUpdatesAfterAnExchangeKeepTheMovedRowSelected)
{
    Fill(5);
    m_dialog->RefreshItemList();
    m_dialog->m_list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    m_dialog->m_items.Swap(0, 1);
    // After items 0 and 1 are exchanged, both rows are redrawn and the selection follows the moved
    // item from row 1 to row 0; row 1 now shows A's 1.5 s as "1".
    m_dialog->ShowRowsAfterMoveUp(1);
    EXPECT_EQ(Rows(), "BACDE");
    EXPECT_EQ(SelectedRows(), std::vector<int>{0});
    EXPECT_EQ(m_dialog->m_list.GetItemText(1, 1), "1");

    // Row -1 applies the state to every row, here clearing all selections before row 3 is
    // selected.
    m_dialog->m_list.SetItemState(-1, 0, LVIS_SELECTED);
    m_dialog->m_list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    m_dialog->m_items.Swap(3, 4);
    m_dialog->ShowRowsAfterMoveDown(3);
    EXPECT_EQ(Rows(), "BACED");
    EXPECT_EQ(SelectedRows(), std::vector<int>{4});

    m_dialog->m_items[2].SetPath("/music/X.wav");
    m_dialog->m_items[2].duration = 29'000'000;
    // Redraws just this row from its item: X.wav at 2.9 s shows "2".
    m_dialog->UpdateItemRow(2);
    EXPECT_EQ(m_dialog->m_list.GetItemText(2, 0), "X.wav");
    EXPECT_EQ(m_dialog->m_list.GetItemText(2, 1), "2");
}

} // namespace
