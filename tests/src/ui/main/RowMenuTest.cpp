// The list's row menu, Enter and F1: each runs the command of its button, key or double click,
// with the same list, selection, messages, dialogs and started programs afterwards; a menu
// item is disabled exactly where its command would refuse or change nothing.
#include "tests/src/ui/main/ItemsFixture.h"

#include "src/res/ResourceIds.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <functional>

namespace {

// Adds ways of reaching each command other than its button (the row menu, keys, a double click),
// and a snapshot of everything the user could see changed.
class RowMenuTest : public ItemsFixture {
protected:
    QWidget* List() const { return m_dialog->m_list.Widget(); }

    void Key(QWidget* target, Qt::Key key)
    {
        // Sends only the press, with no release, and delivers it at once to `target` instead of
        // through the event queue.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
    }
    // A right click on the list (or the context-menu key in it) that chooses `item`.
    void OpenRowMenu(UINT item, QContextMenuEvent::Reason reason = QContextMenuEvent::Mouse)
    {
        // Scripts the menu's answer before the menu opens; the seam records the menu it is shown.
        m_seam.ChooseMenuItem(item);
        // A point inside the list, given both in list coordinates and in screen coordinates as the
        // event needs.
        const QPoint inside(10, 30);
        QContextMenuEvent event(reason, inside, List()->mapToGlobal(inside));
        QCoreApplication::sendEvent(List(), &event);
        // Delivers what the chosen item posted, so its effects can be checked as soon as this
        // returns.
        ScriptedUiSeam::DeliverPostedMessages();
    }
    void DoubleClickRow()
    {
        // Only the header is filled: the list's window, its id and NM_DBLCLK, sent at once to the
        // dialog as the list would send it; the other fields stay zero.
        NMITEMACTIVATE notice{};
        notice.hdr = {m_dialog->m_list.GetSafeHwnd(), static_cast<UINT_PTR>(IDC_ITEM_LIST), NM_DBLCLK};
        m_dialog->SendMessage(WM_NOTIFY, IDC_ITEM_LIST, reinterpret_cast<LPARAM>(&notice));
    }
    // The menu's items as "text:enabled", separators as "-".
    std::vector<std::string> ShownItems() const
    {
        std::vector<std::string> items;
        // Reads the last menu the seam recorded, so a menu must have been opened before this is
        // called; an id of 0 marks a separator.
        for (const PopupMenuItem& item : m_seam.PopupMenus().back().request.items) {
            items.push_back(item.id == 0 ? "-" : item.text + (item.enabled ? ":on" : ":off"));
        }
        return items;
    }

    // Gathers every visible effect of a command; the defaulted == compares all fields, so one
    // EXPECT_EQ covers the list, the selection, boxes, dialogs and started programs.
    struct State {
        std::string names;
        std::string rows;
        std::vector<int> selected;
        std::vector<Shown> messages;
        std::vector<UINT> dialogs;
        std::vector<std::string> started;
        bool operator==(const State&) const = default;
    };
    State Now() const
    {
        // The dialog and program records come from the seam, which Prepare clears, so they hold
        // only what happened since then.
        State state{Names(), Rows(), SelectedRows(), Messages(), {}, {}};
        for (const auto& dialog : m_seam.ModalDialogs()) {
            state.dialogs.push_back(dialog.templateId);
        }
        for (const auto& program : m_seam.Programs()) {
            state.started.push_back(program.target);
        }
        return state;
    }
    // Five rows; the first two real files, so playing them starts something.
    void Prepare(const std::vector<int>& selected)
    {
        m_seam.ClearRecords();
        Fill(5);
        // Items 2 to 4 keep Fill's paths; the "Play a missing file" case selects one of them.
        m_dialog->m_items[0].SetPath(Media().wave29.c_str());
        m_dialog->m_items[1].SetPath(Media().mp3.c_str());
        // Shows the new paths in the rows before anything is selected.
        m_dialog->RefreshItemList();
        Select(selected);
    }
};

TEST_F(RowMenuTest, EachItemKeyAndEnterRunsItsCommand)
{
    struct Case {
        const char* name;
        std::vector<int> selected;
        std::function<void()> original;
        std::function<void()> other;
    };
    // These build closures, so the table can hold a step and run it later, once for each run of
    // its case.
    const auto press = [this](int id) { return [this, id] { Press(id); }; };
    const auto menu = [this](UINT id) { return [this, id] { OpenRowMenu(id); }; };
    const auto doubleClick = [this] { DoubleClickRow(); };
    const Case cases[] = {
        {"Play", {0, 1}, doubleClick, menu(ID_PLAY_ITEMS)},
        {"Play a missing file", {2}, doubleClick, menu(ID_PLAY_ITEMS)},
        {"Enter", {1, 3}, doubleClick, [this] { Key(List(), Qt::Key_Return); }},
        {"Properties", {3}, press(IDC_CHANGE_ITEM), menu(IDC_CHANGE_ITEM)},
        {"Move up", {2, 4}, press(IDC_MOVE_UP), menu(IDC_MOVE_UP)},
        {"Move up from the keyboard's menu",
         {1},
         press(IDC_MOVE_UP),
         [this] { OpenRowMenu(IDC_MOVE_UP, QContextMenuEvent::Keyboard); }},
        {"Move down", {0, 1}, press(IDC_MOVE_DOWN), menu(IDC_MOVE_DOWN)},
        {"Delete", {1, 2}, press(IDC_DELETE_SELECTED), menu(IDC_DELETE_SELECTED)},
        {"About", {1}, press(IDC_ABOUT), menu(IDM_ABOUTBOX)},
        {"F1", {}, press(ID_HELP), [this] { Key(List(), Qt::Key_F1); }},
        {"F1 on the dialog", {}, press(ID_HELP), [this] { Key(m_dialog->Widget(), Qt::Key_F1); }},
    };
    // Each case runs the original way, takes a snapshot, prepares the same list again and runs the
    // other way; both must leave the same state.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prepare(c.selected);
        c.original();
        const State expected = Now();
        Prepare(c.selected);
        // Keys and the row menu go to the list, so it takes the focus before the other way runs.
        m_dialog->m_list.SetFocus();
        c.other();
        EXPECT_EQ(Now(), expected);
        // Zero means the scripted menu choice was used, so the menu really opened.
        EXPECT_EQ(m_seam.UnusedScript(), 0u);
    }
    // The table compares changes, not only nothing against nothing.
    Prepare({1, 2});
    // Checks that a menu deletion really changes the list: rows 1 and 2 go, and D and E follow the
    // first item.
    OpenRowMenu(IDC_DELETE_SELECTED);
    EXPECT_EQ(Names(), "tDE");
    Prepare({0});
    Key(List(), Qt::Key_Return);
    // Enter on the first item, a real file, starts exactly one program.
    EXPECT_EQ(m_seam.Programs().size(), 1u);
}

TEST_F(RowMenuTest, ItemsAreDisabledWhereTheirCommandWouldRefuse)
{
    struct Case {
        const char* name;
        int rows;
        std::vector<int> selected;
        std::vector<std::string> items;
    };
    // About never depends on the list or the selection, so it is enabled in every case.
    const std::string about = "&About Tessaro:on";
    // Move up is off when any selected row is at the top, and Move down is off when any is at the
    // bottom, as those moves would change nothing; with nothing selected, every item that acts on
    // the selection is off.
    const Case cases[] = {
        {"a row in the middle",
         5,
         {2},
         {"&Play\tEnter:on", "P&roperties\u2026:on", "-", "Move &up\tCtrl+Up:on", "Move &down\tCtrl+Down:on",
          "&Delete\tDel:on", "-", about}},
        {"nothing selected",
         5,
         {},
         {"&Play\tEnter:off", "P&roperties\u2026:off", "-", "Move &up\tCtrl+Up:off", "Move &down\tCtrl+Down:off",
          "&Delete\tDel:off", "-", about}},
        {"the top row",
         5,
         {0, 3},
         {"&Play\tEnter:on", "P&roperties\u2026:on", "-", "Move &up\tCtrl+Up:off", "Move &down\tCtrl+Down:on",
          "&Delete\tDel:on", "-", about}},
        {"the last row",
         5,
         {1, 4},
         {"&Play\tEnter:on", "P&roperties\u2026:on", "-", "Move &up\tCtrl+Up:on", "Move &down\tCtrl+Down:off",
          "&Delete\tDel:on", "-", about}},
        {"the only row",
         1,
         {0},
         {"&Play\tEnter:on", "P&roperties\u2026:on", "-", "Move &up\tCtrl+Up:off", "Move &down\tCtrl+Down:off",
          "&Delete\tDel:on", "-", about}},
        {"an empty list",
         0,
         {},
         {"&Play\tEnter:off", "P&roperties\u2026:off", "-", "Move &up\tCtrl+Up:off", "Move &down\tCtrl+Down:off",
          "&Delete\tDel:off", "-", about}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(c.rows);
        Select(c.selected);
        // Only the items as shown are checked here.
        OpenRowMenu(0);
        EXPECT_EQ(ShownItems(), c.items);
    }
    // A button the user cannot press is not offered in the menu either.
    Fill(3);
    Select({1});
    // With the button disabled, the menu entry (index 5, after Play, Properties, a separator and
    // both moves) is off, and choosing it deletes nothing.
    m_dialog->GetDlgItem(IDC_DELETE_SELECTED)->EnableWindow(FALSE);
    OpenRowMenu(IDC_DELETE_SELECTED);
    EXPECT_EQ(ShownItems()[5], "&Delete\tDel:off");
    EXPECT_EQ(Names(), "ABC");
}

TEST_F(RowMenuTest, EnterOnAnEmptyListIsLeftToTheWindow)
{
    // The dialog's own Enter goes to its default button, Exit, whose close is refused mid-join.
    m_dialog->m_jobRunning = 1;
    Key(List(), Qt::Key_Return);
    ScriptedUiSeam::DeliverPostedMessages();
    // The flag is set only while Enter and its posted messages are handled.
    m_dialog->m_jobRunning = 0;
    EXPECT_EQ(Messages(), (std::vector<Shown>{{"Please first stop Convert", AppCaption()}}));
    // Enter on an empty list plays nothing.
    EXPECT_TRUE(m_seam.Programs().empty());
}

} // namespace
