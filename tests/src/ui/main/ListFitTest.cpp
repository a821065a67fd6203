// The item list on screen: its two columns fit the visible width whatever the number of rows
// (the header is never cut, no sideways scroll bar), and the number of items and their total
// length show below it after every change.
#include "tests/src/ui/main/ItemsFixture.h"

#include "src/res/ResourceIds.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>

namespace {

class ListFitTest : public ItemsFixture {
protected:
    std::string Summary() const
    {
        std::string text;
        m_dialog->GetDlgItem(IDC_LIST_SUMMARY)->GetWindowText(text);
        return text;
    }
};

TEST_F(ListFitTest, ColumnsFitTheVisibleWidthWithAndWithoutAScrollBar)
{
    m_dialog->ShowWindow(SW_SHOW);
    auto* list = qobject_cast<QAbstractScrollArea*>(m_dialog->m_list.Widget());
    ASSERT_NE(list, nullptr);
    for (int rows : {0, 3, 30, 1000}) {
        SCOPED_TRACE(rows);
        Fill(rows);
        // The list lays its rows out once the events of the change are delivered.
        const bool scrolling = rows >= 30;
        ASSERT_TRUE(ScriptedUiSeam::PumpUntil([&] { return list->verticalScrollBar()->isVisible() == scrolling; }));
        QApplication::processEvents();
        const int visible = list->viewport()->width();
        EXPECT_LE(m_dialog->m_list.GetColumnWidth(0) + m_dialog->m_list.GetColumnWidth(1), visible);
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
        // The duration column keeps its width; the name column gives up only what is missing.
        EXPECT_EQ(m_dialog->m_list.GetColumnWidth(1), 80);
        if (!scrolling) {
            EXPECT_EQ(m_dialog->m_list.GetColumnWidth(0), 265);
        } else {
            EXPECT_EQ(m_dialog->m_list.GetColumnWidth(0), visible - 80);
        }
    }
}

TEST_F(ListFitTest, TheSummaryCountsTheItemsAndTheirLength)
{
    EXPECT_EQ(Summary(), "0 files\nTotal 0:00");
    Fill(1);
    EXPECT_EQ(Summary(), "1 file\nTotal 0:01");
    Fill(3); // 1.5 s + 2.5 s + 3.5 s
    EXPECT_EQ(Summary(), "3 files\nTotal 0:07");
    Select({2});
    Press(IDC_DELETE_SELECTED);
    EXPECT_EQ(Summary(), "2 files\nTotal 0:04");
    m_dialog->m_items[0].duration = 3 * 3600 * kUnitsPerSecond + 62 * kUnitsPerSecond;
    m_dialog->UpdateItemRow(0);
    EXPECT_EQ(Summary(), "2 files\nTotal 3:01:04");
    Press(IDC_DELETE_ALL);
    EXPECT_EQ(Summary(), "0 files\nTotal 0:00");
    // The line the status shows is left as it is.
    EXPECT_EQ(StatusText(*m_dialog).rfind("Output File: ", 0), 0u);
}

// Moving an item keeps it in view and gives it the list's focus mark, so a keyboard user can
// follow it down a long list and move it on from there.
TEST_F(ListFitTest, AMovedItemStaysInViewAndKeepsTheFocus)
{
    m_dialog->ShowWindow(SW_SHOW);
    auto* list = qobject_cast<QAbstractItemView*>(m_dialog->m_list.Widget());
    ASSERT_NE(list, nullptr);
    Fill(30);
    ASSERT_TRUE(ScriptedUiSeam::PumpUntil([&] { return list->verticalScrollBar()->isVisible(); }));
    const auto inView = [&](int row) {
        return list->viewport()->rect().contains(list->visualRect(list->model()->index(row, 0)));
    };
    Select({3});
    for (int step = 1; step <= 20; ++step) {
        Press(IDC_MOVE_DOWN);
    }
    EXPECT_EQ(Names().substr(23, 1), "D");
    EXPECT_EQ(SelectedRows(), std::vector<int>{23});
    EXPECT_EQ(m_dialog->m_list.GetNextItem(-1, LVNI_FOCUSED), 23);
    EXPECT_TRUE(inView(23));
    for (int step = 1; step <= 22; ++step) {
        Press(IDC_MOVE_UP);
    }
    EXPECT_EQ(SelectedRows(), std::vector<int>{1});
    EXPECT_TRUE(inView(1));
    EXPECT_FALSE(inView(29));
}

} // namespace
