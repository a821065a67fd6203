// The Output options' "Even out loudness" check box: where it stands, what it starts as, its
// tip, and what OK stores and hands back.
#include "tests/src/ui/options/OutputOptionsFixture.h"

#include "platform/ui/CButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

namespace {

// Looks the control up by its id and casts its widget with qobject_cast, which gives null when the
// widget is not a QCheckBox; the first test asserts on that null before using the box.
QCheckBox* CheckBoxOf(CDialog& dialog)
{
    return qobject_cast<QCheckBox*>(dialog.GetDlgItem(IDC_OUTPUT_EVEN_LOUDNESS)->Widget());
}

} // namespace

// The check box's top must be at or below OK's bottom edge, and its bottom inside the dialog's own
// rect. The dialog is cancelled, so this test stores nothing. The tip is only captured inside the
// callback and checked after Run returns.
TEST_F(OutputOptionsTest, EvenLoudnessStandsBelowTheButtonsAndShowsItsTarget)
{
    COutputOptionsDlg dialog;
    dialog.m_outputPath = "/tmp/out.wma";
    std::string tip;
    Run(dialog, [&](CDialog& shown) {
        QCheckBox* box = CheckBoxOf(shown);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        EXPECT_FALSE(box->isChecked());
        EXPECT_EQ(box->text().toStdString(), "Even out loudness");
        const QWidget* ok = shown.GetDlgItem(IDOK)->Widget();
        EXPECT_GE(box->geometry().top(), ok->geometry().bottom());
        EXPECT_LE(box->geometry().bottom(), shown.Widget()->rect().bottom()) << "inside the dialog";
        // A ToolTip help event carries both the local point and its screen position, as a real
        // hover would; QToolTip::text then holds what the box showed, and hideText clears it
        // before the dialog ends.
        QHelpEvent hover(QEvent::ToolTip, QPoint(2, 2), box->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(box, &hover);
        tip = QToolTip::text().toStdString();
        QToolTip::hideText();
        shown.EndDialog(IDCANCEL);
    });
    EXPECT_NE(tip.find("-18 LUFS"), std::string::npos) << tip;
    EXPECT_NE(tip.find("-1.5 dBTP"), std::string::npos) << tip;
}

// Each case gives the value handed in, whether the box is clicked before OK, and the profile
// string expected afterwards. For example, handed false and clicked gives true and "1". A case
// without a click writes nothing, even when the handed value is true.
TEST_F(OutputOptionsTest, EvenLoudnessIsStoredWhenChangedAndHandedBack)
{
    struct Case {
        bool handed;
        bool click;
        std::optional<std::string> stored; // nothing: not written
    };
    const Case cases[] = {
        {false, true, "1"}, {true, true, "0"}, {true, false, std::nullopt}, {false, false, std::nullopt}};
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.handed) + (test.click ? " clicked" : ""));
        // Writing nullptr removes the entry before each case, so a value stored by the previous
        // case cannot be read back and satisfy or break this case's expectation.
        AfxGetApp()->WriteProfileString("Settings", "EvenLoudness", nullptr);
        COutputOptionsDlg dialog;
        dialog.m_outputPath = "/tmp/out.wma";
        dialog.m_evenLoudness = test.handed;
        EXPECT_EQ(Run(dialog,
                      [&](CDialog& shown) {
                          EXPECT_EQ(CheckBoxOf(shown)->isChecked(), test.handed);
                          if (test.click) {
                              ScriptedUiSeam::PressButton(shown, IDC_OUTPUT_EVEN_LOUDNESS);
                          }
                          ScriptedUiSeam::PressButton(shown, IDOK);
                      }),
                  IDOK);
        // With bools, != is exclusive or: a click flips the handed value, and no click keeps it.
        EXPECT_EQ(dialog.m_evenLoudness, test.handed != test.click);
        EXPECT_EQ(Stored("Settings", "EvenLoudness"), test.stored);
    }
}
