// Dialog templates become real widgets at their places; messages, commands, notifications and
// window actions reach the handlers of the message map; modal dialogs are driven by scripts.
#include "tests/platform/ui/ProbeDialog.h"

#include "platform/ui/CButton.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/DialogUnits.h"
#include "tests/support/ScriptedUiSeam.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTableWidget>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

class DialogFrameworkTest : public ::testing::Test {
protected:
    void SetUp() override { InstallProbeResources(); }

    // EXPECT rather than ASSERT, since gtest's ASSERT macros need a function returning void.
    std::unique_ptr<ProbeDialog> CreateProbe()
    {
        auto dialog = std::make_unique<ProbeDialog>();
        EXPECT_TRUE(dialog->Create());
        return dialog;
    }

    ScriptedUiSeam m_seam;
};

QRect Geometry(CWnd& dialog, int id)
{
    return dialog.GetDlgItem(id)->Widget()->geometry();
}

TEST(DialogUnitsTest, EightPointSansGivesClassicBaseUnitsAndEdgesMapOnTheirOwn)
{
    // Base units for an 8-point font: x converts as units times 6/4, y as units times 13/8.
    const SIZE base = DialogUnits::BaseUnits(8);
    EXPECT_EQ(base.cx, 6);
    EXPECT_EQ(base.cy, 13);

    struct Case {
        LONG x, y, cx, cy;
        RECT pixels;
    };
    const Case cases[] = {
        {0, 0, 287, 186, {0, 0, 431, 302}},   // 430.5 and 302.25 round half away from zero
        {7, 44, 233, 99, {11, 72, 360, 232}}, // both edges rounded, so width 349 not 350
        {9, 5, 66, 32, {14, 8, 113, 60}},
        {251, 44, 24, 16, {377, 72, 413, 98}},
    };
    const DialogUnits units(8);
    for (const Case& c : cases) {
        const RECT rect = units.ToPixels(c.x, c.y, c.cx, c.cy);
        EXPECT_EQ(rect.left, c.pixels.left) << c.x;
        EXPECT_EQ(rect.top, c.pixels.top) << c.y;
        EXPECT_EQ(rect.right, c.pixels.right) << c.x + c.cx;
        EXPECT_EQ(rect.bottom, c.pixels.bottom) << c.y + c.cy;
    }
}

TEST_F(DialogFrameworkTest, TemplateBecomesWidgetsAtTheirPlaces)
{
    auto dialog = CreateProbe();
    QWidget* window = dialog->Widget();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Probe");
    EXPECT_EQ(window->size(), QSize(360, 130));
    EXPECT_EQ(Geometry(*dialog, kNumberEdit), QRect(15, 16, 150, 23));
    EXPECT_EQ(Geometry(*dialog, kList), QRect(180, 41, 150, 48));
    EXPECT_EQ(Geometry(*dialog, kPressButton), QRect(195, 98, 75, 22));
    // A drop-down list is as high as its closed box, not as the template's dropped height.
    EXPECT_LT(Geometry(*dialog, kChoice).height(), 98);

    std::string text;
    dialog->GetDlgItem(kPressButton)->GetWindowText(text);
    EXPECT_EQ(text, "Press");
    dialog->GetDlgItem(kLabel)->GetWindowText(text);
    EXPECT_EQ(text, "&Number");
    // The stored text keeps the ampersand, while the widget shows the label without it.
    EXPECT_EQ(dialog->GetDlgItem(kLabel)->Widget()->property("text").toString(), "Number");
    // An id that is not in the template gives null.
    EXPECT_EQ(dialog->GetDlgItem(9999), nullptr);
    // Bound members receive their control's messages; unbound controls get the framework's objects.
    EXPECT_EQ(dialog->GetDlgItem(kList), &dialog->m_list);
    EXPECT_NE(dynamic_cast<CButton*>(dialog->GetDlgItem(kPressButton)), nullptr);
    EXPECT_NE(dynamic_cast<CComboBox*>(dialog->GetDlgItem(kChoice)), nullptr);
}

TEST_F(DialogFrameworkTest, MessageMapRoutesEveryHandlerShape)
{
    auto dialog = CreateProbe();
    ScriptedUiSeam::PressButton(*dialog, kPressButton);
    EXPECT_EQ(dialog->m_events.back(), "press");

    NMITEMACTIVATE notice{};
    // A double click in the list with row 3 as the item; the handler records the row.
    notice.hdr = {dialog->m_list.m_hWnd, static_cast<UINT_PTR>(kList), NM_DBLCLK};
    notice.iItem = 3;
    dialog->SendMessage(WM_NOTIFY, kList, reinterpret_cast<LPARAM>(&notice));
    EXPECT_EQ(dialog->m_events.back(), "double-click");
    EXPECT_EQ(dialog->m_clickedRow, 3);

    // The same notification code from another control is not the list's.
    notice.hdr.idFrom = kChoice;
    dialog->m_clickedRow = -2;
    dialog->SendMessage(WM_NOTIFY, kChoice, reinterpret_cast<LPARAM>(&notice));
    EXPECT_EQ(dialog->m_clickedRow, -2);

    // The probe's own message handler answers 42 for 40 and 2.
    EXPECT_EQ(dialog->SendMessage(kProbeMessage, 40, 2), 42);
    dialog->SendMessage(WM_TIMER, 1112);
    EXPECT_EQ(dialog->m_timerIds, std::vector<UINT_PTR>{1112});

    // Commands without an entry of their own reach the base class: IDCANCEL ends the dialog.
    EXPECT_FALSE(dialog->IsModalEnded());
    // IDCANCEL has no entry in the probe's map, so it reaches CDialog, which ends the dialog with
    // IDCANCEL.
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
    EXPECT_TRUE(dialog->IsModalEnded());
    EXPECT_EQ(dialog->ModalResult(), IDCANCEL);
}

TEST_F(DialogFrameworkTest, ListClickByMouseReportsTheRowUnderThePointer)
{
    auto dialog = CreateProbe();
    CListCtrl& list = dialog->m_list;
    list.InsertColumn(0, "Name", LVCFMT_CENTER, 90);
    list.InsertItem(0, "first");
    list.InsertItem(1, "second");
    auto* table = static_cast<QTableWidget*>(list.Widget());
    // The table must be shown for visualRect to return a real position; mouse events go to the
    // viewport, where Qt item views take them.
    table->show();
    const QPoint onSecond = table->visualRect(table->model()->index(1, 0)).center();
    const QPoint global = table->viewport()->mapToGlobal(onSecond);
    QMouseEvent press(QEvent::MouseButtonPress, onSecond, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, onSecond, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(table->viewport(), &press);
    QCoreApplication::sendEvent(table->viewport(), &release);
    EXPECT_EQ(dialog->m_events.back(), "click");
    EXPECT_EQ(dialog->m_clickedRow, 1);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
}

TEST_F(DialogFrameworkTest, ListControlKeepsRowsColumnsAndSelection)
{
    auto dialog = CreateProbe();
    CListCtrl& list = dialog->m_list;
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    EXPECT_EQ(list.InsertColumn(0, "Sound File Name", LVCFMT_CENTER, 265), 0);
    EXPECT_EQ(list.InsertColumn(1, "Duration(s)", LVCFMT_CENTER, 80), 1);
    EXPECT_EQ(list.GetColumnWidth(0), 265);
    EXPECT_EQ(list.GetColumnFormat(1), LVCFMT_CENTER);
    EXPECT_TRUE(static_cast<QTableWidget*>(list.Widget())->showGrid());

    for (const char* name : {"A", "B", "C", "D", "E"}) {
        list.SetItemText(list.InsertItem(list.GetItemCount(), name), 1, "1");
    }
    // An index past the end inserts at the end: five rows exist, so F lands at 5.
    EXPECT_EQ(list.InsertItem(99, "F"), 5); // clamped to the end
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);

    std::vector<int> selected;
    // Starts from -1 and asks for the next selected row after each one found, until -1 ends the
    // walk.
    for (int row = list.GetNextItem(-1, LVNI_SELECTED); row != -1; row = list.GetNextItem(row, LVNI_SELECTED)) {
        selected.push_back(row);
    }
    EXPECT_EQ(selected, (std::vector<int>{1, 3}));
    EXPECT_EQ(list.GetSelectedCount(), 2u);

    // Deleting a row above a selected one moves the selection with its row.
    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_EQ(list.GetItemText(0, 0), "B");
    EXPECT_EQ(list.GetItemState(0, LVIS_SELECTED), LVIS_SELECTED);
    // Row 3, D, is now row 2 and is still selected.
    EXPECT_EQ(list.GetNextItem(0, LVNI_SELECTED), 2);
    // A row that does not exist gives FALSE.
    EXPECT_FALSE(list.DeleteItem(17));
    EXPECT_EQ(list.GetItemText(0, 1), "1");
    EXPECT_EQ(list.GetItemText(0, 1), "1");

    list.DeleteAllItems();
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);
}

TEST_F(DialogFrameworkTest, ComboBoxStartsWithoutSelectionAndRefusesOutOfRange)
{
    auto dialog = CreateProbe();
    auto* combo = static_cast<CComboBox*>(dialog->GetDlgItem(kChoice));
    combo->ResetContent();
    EXPECT_EQ(combo->AddString("44100"), 0);
    EXPECT_EQ(combo->AddString("22050"), 1);
    // Filling the box selects nothing.
    EXPECT_EQ(combo->GetCurSel(), CB_ERR);
    EXPECT_EQ(combo->SetCurSel(1), 1);
    EXPECT_EQ(combo->GetItemText(combo->GetCurSel()), "22050");
    // An out-of-range index fails with CB_ERR and also clears the current selection.
    EXPECT_EQ(combo->SetCurSel(5), CB_ERR);
    EXPECT_EQ(combo->GetCurSel(), CB_ERR);
    EXPECT_EQ(combo->GetCount(), 2);
}

TEST_F(DialogFrameworkTest, ScriptDrivesModalDialogAndWindowIsDestroyedAfter)
{
    ProbeDialog dialog;
    // The script runs once the modal dialog is up: OnInitDialog has run and the window is visible.
    m_seam.OnModalDialog(kProbeDialogId, [](CDialog& shown) {
        auto& probe = static_cast<ProbeDialog&>(shown);
        EXPECT_EQ(probe.m_events, std::vector<std::string>{"init"});
        EXPECT_TRUE(probe.IsWindowVisible());
        ScriptedUiSeam::PressButton(probe, kPressButton);
        ScriptedUiSeam::PressButton(probe, kEndButton);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // "destroy" comes last, and after DoModal both the dialog and its bound list have lost their
    // window handles.
    EXPECT_EQ(dialog.m_events, (std::vector<std::string>{"init", "press", "end", "destroy"}));
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(dialog.m_list.m_hWnd, nullptr);
    ASSERT_EQ(m_seam.ModalDialogs().size(), 1u);
    EXPECT_EQ(m_seam.ModalDialogs()[0].caption, "Probe");
    EXPECT_EQ(m_seam.ModalDialogs()[0].outcome, ScriptedUiSeam::ModalOutcome::Scripted);
}

TEST_F(DialogFrameworkTest, ModalDialogsThatScriptsDoNotEndAreCancelledAndRecorded)
{
    ProbeDialog unscripted;
    EXPECT_EQ(unscripted.DoModal(), IDCANCEL);

    ProbeDialog leftOpen;
    // A script registered under 0 runs for this dialog, since it presses a button and the outcome
    // is LeftOpen rather than Unscripted; because it never ends the dialog, the seam cancels it.
    m_seam.OnModalDialog(0, [](CDialog& shown) { ScriptedUiSeam::PressButton(shown, kPressButton); });
    EXPECT_EQ(leftOpen.DoModal(), IDCANCEL);

    ProbeDialog wrong;
    // The next script waits for another id, so it must not run; the dialog is cancelled and
    // recorded as WrongDialog.
    m_seam.OnModalDialog(4242, [](CDialog&) { ADD_FAILURE() << "script of another dialog ran"; });
    EXPECT_EQ(wrong.DoModal(), IDCANCEL);

    ASSERT_EQ(m_seam.ModalDialogs().size(), 3u);
    EXPECT_EQ(m_seam.ModalDialogs()[0].outcome, ScriptedUiSeam::ModalOutcome::Unscripted);
    EXPECT_EQ(m_seam.ModalDialogs()[1].outcome, ScriptedUiSeam::ModalOutcome::LeftOpen);
    EXPECT_EQ(m_seam.ModalDialogs()[2].outcome, ScriptedUiSeam::ModalOutcome::WrongDialog);
}

TEST_F(DialogFrameworkTest, NestedModalDialogBelongsToItsOwner)
{
    ProbeDialog outer;
    int innerResult = 0;
    // Scripts are taken in the order registered: the outer dialog gets this one, and the inner
    // dialog started inside it gets the next.
    m_seam.OnModalDialog(kProbeDialogId, [&innerResult](CDialog& shown) {
        ProbeDialog inner(&shown);
        innerResult = static_cast<int>(inner.DoModal());
        EXPECT_EQ(inner.m_events.front(), "init");
        shown.EndDialog(IDOK);
    });
    m_seam.OnModalDialog(kProbeDialogId, [&outer](CDialog& shown) {
        EXPECT_EQ(shown.GetParent(), &outer);
        shown.EndDialog(IDOK);
    });
    EXPECT_EQ(outer.DoModal(), IDOK);
    EXPECT_EQ(innerResult, IDOK);
    EXPECT_EQ(m_seam.ModalDialogs().size(), 2u);
}

TEST_F(DialogFrameworkTest, MainWindowIsANormalTopLevelWindowOthersStayDialogs)
{
    CWinApp application;
    ProbeDialog main;
    application.m_pMainWnd = &main;
    ASSERT_TRUE(main.Create());
    main.Widget()->show();
    ProbeDialog other(&main);
    ASSERT_TRUE(other.Create());
    other.Widget()->show();

    // The application's main window is a plain top-level window with no transient parent; the
    // other one stays a dialog that is transient to the main window.
    EXPECT_EQ(main.Widget()->windowType(), Qt::Window);
    ASSERT_NE(main.Widget()->windowHandle(), nullptr);
    EXPECT_EQ(main.Widget()->windowHandle()->transientParent(), nullptr);
    EXPECT_TRUE(main.Widget()->windowFlags() & Qt::WindowTitleHint);
    // Still fixed in size, so nothing offers to maximise it; a dialog without a minimise box
    // asks for none.
    EXPECT_EQ(main.Widget()->minimumSize(), main.Widget()->maximumSize());
    EXPECT_FALSE(main.Widget()->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(other.Widget()->windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));

    EXPECT_EQ(other.Widget()->windowType(), Qt::Dialog);
    EXPECT_EQ(other.Widget()->windowHandle()->transientParent(), main.Widget()->windowHandle());
    other.DestroyWindow();
    main.DestroyWindow();
}

TEST_F(DialogFrameworkTest, CloseBoxEscapeAndEnterBecomeDialogCommands)
{
    struct Case {
        const char* name;
        std::function<void(QWidget*)> act;
        INT_PTR result;
    };
    const Case cases[] = {
        {"close box",
         [](QWidget* w) {
             QCloseEvent e;
             QCoreApplication::sendEvent(w, &e);
         },
         IDCANCEL},
        {"escape",
         [](QWidget* w) {
             QKeyEvent e(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QCoreApplication::sendEvent(w, &e);
         },
         IDCANCEL},
        {"enter",
         [](QWidget* w) {
             QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
             QCoreApplication::sendEvent(w, &e);
         },
         IDOK},
    };
    for (const Case& c : cases) {
        auto dialog = CreateProbe();
        // A value inside 1 to 10, so that Enter's OK passes validation and ends the dialog.
        dialog->GetDlgItem(kNumberEdit)->SetWindowTextA("3");
        c.act(dialog->Widget());
        EXPECT_TRUE(dialog->IsModalEnded()) << c.name;
        EXPECT_EQ(dialog->ModalResult(), c.result) << c.name;
    }
}

TEST_F(DialogFrameworkTest, DropDeliversOnlyLocalFilesInOrder)
{
    auto dialog = CreateProbe();
    QMimeData data;
    // The web URL is not a local file and must be left out; the others keep their drop order.
    data.setUrls({QUrl::fromLocalFile("/music/b.mp3"), QUrl("https://example.org/a.mp3"),
                  QUrl::fromLocalFile("/music/a b.ogg")});
    // Sent before DragAcceptFiles, so the drop must be ignored.
    QDropEvent refused(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog->Widget(), &refused);
    EXPECT_TRUE(dialog->m_droppedFiles.empty()) << "drops are refused until accepted";

    dialog->DragAcceptFiles(TRUE);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog->Widget(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog->Widget(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The files are handed over through a posted message, so nothing arrives until posted messages
    // are delivered.
    EXPECT_TRUE(dialog->m_droppedFiles.empty()) << "handled only after the drag has finished";
    ScriptedUiSeam::DeliverPostedMessages();
    EXPECT_EQ(dialog->m_droppedFiles, (std::vector<std::string>{"/music/b.mp3", "/music/a b.ogg"}));
}

TEST_F(DialogFrameworkTest, SystemMenuItemsAreOfferedInTheContextMenu)
{
    auto dialog = CreateProbe();
    CMenu* menu = dialog->GetSystemMenu(FALSE);
    ASSERT_NE(menu, nullptr);
    menu->AppendMenu(MF_SEPARATOR);
    menu->AppendMenu(MF_STRING, 16, "&About Probe");
    // Asking again with FALSE gives the same menu, so the items just added are kept; a child
    // control has no system menu.
    EXPECT_EQ(dialog->GetSystemMenu(FALSE), menu);
    EXPECT_EQ(dialog->GetDlgItem(kPressButton)->GetSystemMenu(FALSE), nullptr);

    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), dialog->Widget()->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(dialog->Widget(), &event);
    QMenu* shown = dialog->Widget()->findChild<QMenu*>();
    ASSERT_NE(shown, nullptr);
    // Only the appended items are offered: the separator and the About entry.
    ASSERT_EQ(shown->actions().size(), 2);
    EXPECT_TRUE(shown->actions()[0]->isSeparator());
    EXPECT_EQ(shown->actions()[1]->text(), "&About Probe");
    shown->actions()[1]->trigger();
    shown->close();
    // The chosen item arrives as a posted WM_SYSCOMMAND carrying its id, 16.
    ScriptedUiSeam::DeliverPostedMessages();
    EXPECT_EQ(dialog->m_events.back(), "syscommand 16");
}

TEST_F(DialogFrameworkTest, ShowEnableAndStyleFollowTheWidget)
{
    auto dialog = CreateProbe();
    CWnd* frame = dialog->GetDlgItem(kFrame);
    EXPECT_TRUE(frame->GetStyle() & WS_VISIBLE);
    // ShowWindow returns whether the window was visible before the call, so it is TRUE here and
    // FALSE after hiding.
    EXPECT_TRUE(frame->ShowWindow(SW_HIDE));
    EXPECT_FALSE(frame->GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(frame->ShowWindow(SW_SHOW));
    CWnd* button = dialog->GetDlgItem(kPressButton);
    // EnableWindow returns whether the window was already disabled, so it is FALSE the first time.
    EXPECT_FALSE(button->EnableWindow(FALSE));
    EXPECT_FALSE(button->IsWindowEnabled());
    EXPECT_TRUE(button->GetStyle() & WS_DISABLED);
    // A disabled button ignores clicks, as the user's would be.
    ScriptedUiSeam::PressButton(*dialog, kPressButton);
    EXPECT_TRUE(dialog->m_events.back() != "press");
}

} // namespace
