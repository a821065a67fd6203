// The hidden Transition command as a user meets it: the defaults dialog, what OK stores, and
// which items take the new defaults when the user agrees to refresh them.
#include "tests/src/ui/main/ItemsFixture.h"

#include "platform/ui/CWinApp.h"
#include "platform/ui/MessageBox.h"
#include "src/res/ResourceIds.h"
#include "src/res/TransitionTemplate.h"
#include "src/ui/dialogs/CTransitionDlg.h"

#include <cstdlib>
#include <string>

namespace {

// The exact text of the question asked before refreshing the items, compared in full against
// Messages().
constexpr const char* kRefreshQuestion =
    "The default parameters have been changed. Do you want to refresh the items of the photo list now?";

// What RunTransition enters in the dialog: a radio button id, text for the seconds field (nullptr
// leaves the field as the dialog filled it), and an index in the effect list.
struct DialogInput {
    int modeButton = 0; // 0: the radio buttons are not touched
    const char* seconds = nullptr;
    int effect = -2; // -2: the list is not touched
};

class TransitionCommandTest : public ItemsFixture {
protected:
    void SetUp() override
    {
        ItemsFixture::SetUp();
        // Clears what the fixture's own setup recorded, so each test's Messages() starts empty.
        m_seam.ClearRecords();
    }

    // Opens the dialog, enters `input` and presses OK.
    void RunTransition(const DialogInput& input)
    {
        // Registers a handler before the press; the seam runs it when IDD_TRANSITION opens
        // modally, and it sets the mode, the seconds and the effect in that order, then presses
        // OK. `input` is captured by value because the handler runs later.
        m_seam.OnModalDialog(IDD_TRANSITION, [input](CDialog& shown) {
            if (input.modeButton != 0) {
                ScriptedUiSeam::PressButton(shown, input.modeButton);
            }
            if (input.seconds) {
                shown.SetDlgItemText(IDC_TRANSITION_SECONDS, input.seconds);
            }
            if (input.effect != -2) {
                static_cast<CComboBox*>(shown.GetDlgItem(IDC_TRANSITION_EFFECT))->SetCurSel(input.effect);
            }
            ScriptedUiSeam::PressButton(shown, IDOK);
        });
        Press(IDC_TRANSITION);
    }
    void SetDefaults(int mode, int seconds, int effect)
    {
        // Sets the defaults directly on the dialog, without the profile; the tests use mode 0 for
        // random, 1 for sequence and 2 for the same effect.
        m_dialog->m_transitionMode = mode;
        m_dialog->m_transitionSeconds = seconds;
        m_dialog->m_transitionFixedEffect = effect;
    }
    void SetAllEffects(int effect)
    {
        for (int i = 0; i < m_dialog->m_items.Count(); ++i) {
            m_dialog->m_items[i].transitionEffect = effect;
        }
    }
    int Effect(int i) const { return m_dialog->m_items[i].transitionEffect; }
    REFERENCE_TIME Length(int i) const { return m_dialog->m_items[i].transitionDuration; }
    // Reads the profile with -100 as the fallback, so -100 means the value was never written.
    static int Stored(const char* name) { return AfxGetApp()->GetProfileInt("TransitionSettings", name, -100); }
};

TEST_F(TransitionCommandTest, RandomToSequenceWithYesNumbersTheItemsAndSetsTheNewLength)
{
    Fill(5);
    // Every effect starts at 9, so the numbering can be seen.
    SetAllEffects(9);
    SetDefaults(0, 1, 0);
    // The Yes answer is scripted before the question is asked.
    m_seam.AnswerMessageBox(IDYES);
    RunTransition({IDC_TRANSITION_SEQUENCE, "3"});

    ASSERT_EQ(Messages(), (std::vector<Shown>{{kRefreshQuestion, "Refresh photo list"}}));
    EXPECT_EQ(m_seam.MessageBoxes()[0].buttons, MB_YESNO);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Effect(i), i) << i;
        EXPECT_EQ(Length(i), 3 * kUnitsPerSecond) << i;
    }
    EXPECT_EQ(m_dialog->m_transitionMode, 1);
    EXPECT_EQ(m_dialog->m_transitionSeconds, 3);
    EXPECT_EQ(Stored("TransitionType"), 1);
    EXPECT_EQ(Stored("TransitionDuration"), 3);
    // Sequence mode leaves the fixed effect at 0, and the rows are not reordered.
    EXPECT_EQ(Stored("TransitionName"), 0);
    EXPECT_EQ(Rows(), "ABCDE");
}

TEST_F(TransitionCommandTest, SequencePastTheLastEffectStartsAgainAtOne)
{
    Fill(100);
    SetDefaults(0, 1, 0);
    m_seam.AnswerMessageBox(IDYES);
    RunTransition({IDC_TRANSITION_SEQUENCE});

    // There are 47 effects: items 0 to 46 get effects 0 to 46, after which the count restarts at 1
    // and runs through 46, so item 47 gets 1, item 92 gets 46, item 93 gets 1 again and item 99
    // gets 7.
    const std::pair<int, int> expected[] = {{0, 0}, {46, 46}, {47, 1}, {92, 46}, {93, 1}, {99, 7}};
    for (const auto& [item, effect] : expected) {
        EXPECT_EQ(Effect(item), effect) << item;
    }
}

TEST_F(TransitionCommandTest, WhichEffectsARefreshChanges)
{
    struct Case {
        const char* name;
        int previousMode;
        DialogInput input;
        bool asked;
        // A previous mode of 2 together with SetDefaults(..., 1, 5) means the fixed effect 5 at
        // one second; effects start at 9 and lengths at 0, so any change can be seen.
        int expectedEffect; // -1: drawn from the generator seeded with 7
        REFERENCE_TIME expectedLength;
    };
    const Case cases[] = {
        // Staying random keeps each item's effect; only the length changes.
        {"random, seconds only", 0, {0, "4"}, true, 9, 4 * kUnitsPerSecond},
        {"sequence to random draws anew", 1, {IDC_TRANSITION_RANDOM}, true, -1, 1 * kUnitsPerSecond},
        {"same with another effect", 2, {0, nullptr, 12}, true, 12, 1 * kUnitsPerSecond},
        // Same mode, same effect, same seconds: nothing to ask and nothing changes.
        {"same, nothing changed", 2, {0, "1", 5}, false, 9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_seam.ClearRecords();
        Fill(5);
        SetAllEffects(9);
        for (int i = 0; i < 5; ++i) {
            m_dialog->m_items[i].transitionDuration = 0;
        }
        SetDefaults(c.previousMode, 1, 5);
        if (c.asked) {
            m_seam.AnswerMessageBox(IDYES);
        }
        // Seeding with 7 before the command and again before the checks lets std::rand() % 47
        // repeat the draws, if the command draws once for each item in item order.
        std::srand(7);
        RunTransition(c.input);

        EXPECT_EQ(Messages().size(), c.asked ? 1u : 0u);
        std::srand(7);
        for (int i = 0; i < 5; ++i) {
            const int expected = c.expectedEffect == -1 ? std::rand() % 47 : c.expectedEffect;
            EXPECT_EQ(Effect(i), expected) << i;
            EXPECT_EQ(Length(i), c.expectedLength) << i;
        }
    }
}

TEST_F(TransitionCommandTest, NoKeepsTheItemsButNewDefaultsApply)
{
    Fill(3);
    SetAllEffects(9);
    SetDefaults(0, 1, 0);
    // With No, the items keep effect 9 and the lengths Fill gave them (i * kUnitsPerSecond), while
    // the new defaults and the profile still take the entry.
    m_seam.AnswerMessageBox(IDNO);
    RunTransition({IDC_TRANSITION_SAME, "7", 20});

    EXPECT_EQ(Messages().size(), 1u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Effect(i), 9);
        EXPECT_EQ(Length(i), i * kUnitsPerSecond);
    }
    EXPECT_EQ(m_dialog->m_transitionMode, 2);
    EXPECT_EQ(m_dialog->m_transitionFixedEffect, 20);
    EXPECT_EQ(m_dialog->m_transitionSeconds, 7);
    EXPECT_EQ(Stored("TransitionName"), 20);
}

TEST_F(TransitionCommandTest, AnEmptyListOnlyTakesTheNewDefaults)
{
    // With no items, nothing is asked, so no answer is scripted.
    SetDefaults(0, 1, 0);
    RunTransition({IDC_TRANSITION_SEQUENCE, "2"});
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(m_dialog->m_transitionMode, 1);
    EXPECT_EQ(m_dialog->m_transitionSeconds, 2);
}

TEST_F(TransitionCommandTest, OutOfRangeSecondsAreRefusedOnceAndNothingIsStored)
{
    Fill(2);
    SetDefaults(1, 1, 0);
    m_seam.OnModalDialog(IDD_TRANSITION, [](CDialog& shown) {
        shown.SetDlgItemText(IDC_TRANSITION_SECONDS, "601");
        ScriptedUiSeam::PressButton(shown, IDOK);
        // After the refusal box the dialog is still open, so the handler presses Cancel to close
        // it.
        EXPECT_FALSE(shown.IsModalEnded());
        ScriptedUiSeam::PressButton(shown, IDCANCEL);
    });
    Press(IDC_TRANSITION);

    EXPECT_EQ(Messages(), (std::vector<Shown>{{"Please enter an integer between 0 and 600.", AppCaption()}}));
    EXPECT_EQ(Stored("TransitionDuration"), -100);
    EXPECT_EQ(Stored("TransitionType"), -100);
    EXPECT_EQ(Stored("TransitionName"), -100);
    // After Cancel, the previous seconds and Fill's item lengths remain.
    EXPECT_EQ(m_dialog->m_transitionSeconds, 1);
    EXPECT_EQ(Length(1), 1 * kUnitsPerSecond);
}

TEST_F(TransitionCommandTest, AnUnknownStoredModeShowsRandomAndIsStoredAgain)
{
    // An unknown mode and an effect are written to the profile, and the dialog is started again so
    // that it reads them.
    AfxGetApp()->WriteProfileInt("TransitionSettings", "TransitionType", 5);
    AfxGetApp()->WriteProfileInt("TransitionSettings", "TransitionName", 3);
    m_dialog->DestroyWindow();
    m_dialog = Start();
    Fill(2);
    SetAllEffects(9);

    int checked = -1;
    int selected = -1;
    m_seam.OnModalDialog(IDD_TRANSITION, [&](CDialog& shown) {
        checked = shown.GetCheckedRadioButton(IDC_TRANSITION_RANDOM, IDC_TRANSITION_SEQUENCE);
        selected = static_cast<CComboBox*>(shown.GetDlgItem(IDC_TRANSITION_EFFECT))->GetCurSel();
        ScriptedUiSeam::PressButton(shown, IDOK);
    });
    Press(IDC_TRANSITION);

    // The dialog shows Random for mode 5 and selects the stored effect, 3.
    EXPECT_EQ(checked, IDC_TRANSITION_RANDOM);
    EXPECT_EQ(selected, 3);
    // OK without changes keeps mode 5 in the profile and in the dialog, asks nothing, and leaves
    // the effects at 9.
    EXPECT_EQ(Stored("TransitionType"), 5);
    EXPECT_EQ(m_dialog->m_transitionMode, 5);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Effect(0), 9);
}

} // namespace
