// The transition defaults dialog and the item property dialog on their own: what they show at
// start, and what OK hands back.
#include "tests/src/MainDialogFixture.h"

#include "platform/ui/CComboBox.h"
#include "platform/ui/CWinApp.h"
#include "src/res/ItemPropertyTemplate.h"
#include "src/res/ProgramResources.h"
#include "src/res/TransitionTemplate.h"
#include "src/ui/dialogs/CItemPropertyDlg.h"
#include "src/ui/dialogs/CTransitionDlg.h"

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>

#include <set>
#include <string>

namespace {

// Every caption the user can read in a dialog: labels, buttons and group boxes.
std::set<std::string> Captions(CDialog& dialog)
{
    // The set removes duplicate captions, so a text used by several controls is counted once.
    std::set<std::string> captions;
    for (const QLabel* label : dialog.Widget()->findChildren<QLabel*>()) {
        captions.insert(label->text().toStdString());
    }
    for (const QAbstractButton* button : dialog.Widget()->findChildren<QAbstractButton*>()) {
        captions.insert(button->text().toStdString());
    }
    // A valid "title" property marks a group box, whose caption is not a label or button text.
    for (const QWidget* widget : dialog.Widget()->findChildren<QWidget*>()) {
        if (const QVariant title = widget->property("title"); title.isValid()) {
            captions.insert(title.toString().toStdString());
        }
    }
    return captions;
}

// Labels grow to their text in the platform's font; no field may cover the end of one.
void ExpectLabelsUncovered(CDialog& dialog)
{
    // Only direct children are compared, so labels and fields nested inside other widgets are not
    // checked.
    const QList<QWidget*> widgets = dialog.Widget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (const QLabel* label : dialog.Widget()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        for (const QWidget* other : widgets) {
            // Only line edits and combo boxes count as fields; buttons and other labels may touch
            // a label.
            const bool field = other->inherits("QLineEdit") || other->inherits("QComboBox");
            if (!field) {
                continue;
            }
            EXPECT_FALSE(label->geometry().intersects(other->geometry()))
                << label->text().toStdString() << " is covered";
        }
    }
}

std::vector<std::string> Entries(CDialog& dialog, int id)
{
    // The static_cast assumes the control with this id is a combo box; the tests call it only with
    // effect-list ids.
    auto* list = static_cast<CComboBox*>(dialog.GetDlgItem(id));
    std::vector<std::string> entries;
    for (int i = 0; i < list->GetCount(); ++i) {
        entries.push_back(list->GetItemText(i));
    }
    return entries;
}

class ItemDialogsTest : public MainDialogFixture {
protected:
    // The program's resources are installed after the base setup, so the transition and
    // item-property templates exist before any dialog is created.
    void SetUp() override
    {
        MainDialogFixture::SetUp();
        InstallProgramResources();
    }
};

TEST_F(ItemDialogsTest, TransitionDialogShowsItsControlsAndTheEffectsInOrder)
{
    // m_mode 2 should come up as Same. Pressing Sequence and then OK should store mode 1, so 1
    // stands for Sequence.
    CTransitionDlg dialog;
    dialog.m_mode = 2;
    dialog.m_effect = 46;
    dialog.m_seconds = 12;
    std::set<std::string> captions;
    std::vector<std::string> effects;
    int checked = 0;
    int selected = 0;
    std::string seconds;
    std::string title;
    m_seam.OnModalDialog(IDD_TRANSITION, [&](CDialog& shown) {
        captions = Captions(shown);
        ExpectLabelsUncovered(shown);
        effects = Entries(shown, IDC_TRANSITION_EFFECT);
        checked = shown.GetCheckedRadioButton(IDC_TRANSITION_RANDOM, IDC_TRANSITION_SEQUENCE);
        selected = static_cast<CComboBox*>(shown.GetDlgItem(IDC_TRANSITION_EFFECT))->GetCurSel();
        shown.GetDlgItem(IDC_TRANSITION_SECONDS)->GetWindowText(seconds);
        // The controls are read before any button is pressed, so the values captured are the ones
        // shown at start.
        shown.GetWindowText(title);
        ScriptedUiSeam::PressButton(shown, IDC_TRANSITION_SEQUENCE);
        ScriptedUiSeam::PressButton(shown, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);

    EXPECT_EQ(title, "Customize the default transition");
    for (const char* caption : {"Default  Transition Duration:", "Seconds", "Default Transition", "Random", "Sequence",
                                "Same", "OK", "Cancel"}) {
        EXPECT_TRUE(captions.count(caption)) << caption;
    }
    // 47 effects, indexed 0 to 46. The preset effect 46 is the last entry, and it is selected.
    ASSERT_EQ(effects.size(), 47u);
    EXPECT_EQ(effects[0], "None");
    EXPECT_EQ(effects[23], "left/right");
    EXPECT_EQ(effects[46], "Matrix, horizontal");
    EXPECT_EQ(checked, IDC_TRANSITION_SAME);
    EXPECT_EQ(selected, 46);
    EXPECT_EQ(seconds, "12");
    EXPECT_EQ(dialog.m_mode, 1);
    // Defaults of -1 and -2 that no dialog writes make a missing profile key fail these checks.
    EXPECT_EQ(AfxGetApp()->GetProfileInt("TransitionSettings", "TransitionType", -1), 1);
    EXPECT_EQ(AfxGetApp()->GetProfileInt("TransitionSettings", "TransitionDuration", -1), 12);
    EXPECT_EQ(AfxGetApp()->GetProfileInt("TransitionSettings", "TransitionName", -2), 46);
}

// Changes the mode and the seconds, then cancels. The profile keys are expected to keep their
// unwritten default of -1.
TEST_F(ItemDialogsTest, TransitionDialogCancelStoresNothing)
{
    CTransitionDlg dialog;
    m_seam.OnModalDialog(IDD_TRANSITION, [](CDialog& shown) {
        ScriptedUiSeam::PressButton(shown, IDC_TRANSITION_SAME);
        shown.SetDlgItemText(IDC_TRANSITION_SECONDS, "9");
        ScriptedUiSeam::PressButton(shown, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(AfxGetApp()->GetProfileInt("TransitionSettings", "TransitionType", -1), -1);
    EXPECT_EQ(AfxGetApp()->GetProfileInt("TransitionSettings", "TransitionDuration", -1), -1);
}

TEST_F(ItemDialogsTest, ItemPropertyDialogShowsItsControls)
{
    CItemPropertyDlg dialog;
    dialog.m_fileName = "/music/a b.mp3";
    dialog.m_effect = 3;
    dialog.m_seconds = 600;
    std::set<std::string> captions;
    std::vector<std::string> effects;
    std::string title;
    int selected = 0;
    // The script presses no button, yet the test expects DoModal to return IDCANCEL.
    m_seam.OnModalDialog(IDD_ITEM_PROPERTY, [&](CDialog& shown) {
        captions = Captions(shown);
        ExpectLabelsUncovered(shown);
        effects = Entries(shown, IDC_ITEM_EFFECT);
        selected = static_cast<CComboBox*>(shown.GetDlgItem(IDC_ITEM_EFFECT))->GetCurSel();
        shown.GetWindowText(title);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);

    EXPECT_EQ(title, "Change the item property");
    for (const char* caption :
         {"File name:", "Browse", "Transition Effect:", "Transition Duration:", "Seconds", "OK", "Cancel"}) {
        EXPECT_TRUE(captions.count(caption)) << caption;
    }
    ASSERT_EQ(effects.size(), 47u);
    EXPECT_EQ(effects[3], "Fade");
    EXPECT_EQ(selected, 3);
}

} // namespace
