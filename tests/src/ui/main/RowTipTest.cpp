// A row's tooltip: the item's full path and its exact length, following the row when the
// list changes.
#include "tests/src/ui/main/ItemsFixture.h"

#include "src/res/ResourceIds.h"

namespace {

class RowTipTest : public ItemsFixture { };

TEST_F(RowTipTest, TipShowsFullPathAndExactLengthOfItsRow)
{
    const ItemsMedia& media = Media();
    ChooseAndAdd({media.wave29, media.wave05});
    ASSERT_EQ(m_dialog->m_list.GetItemCount(), 2);
    EXPECT_EQ(m_dialog->m_list.GetItemTip(0), media.wave29 + "\n0:00:02.900");
    EXPECT_EQ(m_dialog->m_list.GetItemTip(1), media.wave05 + "\n0:00:00.500");

    Select({1});
    Press(IDC_MOVE_UP);
    EXPECT_EQ(m_dialog->m_list.GetItemTip(0), media.wave05 + "\n0:00:00.500");
    EXPECT_EQ(m_dialog->m_list.GetItemTip(1), media.wave29 + "\n0:00:02.900");
}

} // namespace
