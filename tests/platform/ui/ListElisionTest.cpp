// A name too wide for its column keeps its end in sight: two long names that differ only at
// the end (episodes, parts) still look different in the list.
#include "tests/platform/ui/ProbeDialog.h"
#include "tests/support/ScriptedUiSeam.h"

#include "platform/ui/CListCtrl.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTableWidget>

namespace {

TEST(ListElisionTest, LongNamesDifferingAtTheEndLookDifferent)
{
    ScriptedUiSeam seam;
    InstallProbeResources();
    ProbeDialog dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.m_list.InsertColumn(0, "Name", LVCFMT_LEFT, 120);
    const std::string start = "A very long file name of a podcast episode number ";
    dialog.m_list.InsertItem(0, (start + "41.mp3").c_str());
    dialog.ShowWindow(SW_SHOW);
    auto* table = qobject_cast<QTableWidget*>(dialog.m_list.Widget());
    ASSERT_TRUE(table);
    const auto shown = [&] {
        return table->viewport()->grab(table->visualRect(table->model()->index(0, 0))).toImage();
    };
    const QImage first = shown();
    ASSERT_FALSE(first.isNull());
    dialog.m_list.SetItemText(0, 0, (start + "42.mp3").c_str());
    EXPECT_NE(shown(), first);
}

} // namespace
