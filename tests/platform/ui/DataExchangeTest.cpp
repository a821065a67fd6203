// Data exchange loads controls from members, reads them back and validates with the
// framework's own messages; a failed pass keeps the dialog open.
#include "tests/platform/ui/ProbeDialog.h"

#include "platform/ui/CComboBox.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/ScriptedUiSeam.h"

#include <gtest/gtest.h>

namespace {

class DataExchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fills the combo box with two strings so that index 0 is "Stereo" and index 1 is "Mono".
        InstallProbeResources();
        ASSERT_TRUE(m_dialog.Create());
        auto* choice = static_cast<CComboBox*>(m_dialog.GetDlgItem(kChoice));
        choice->AddString("Stereo");
        choice->AddString("Mono");
    }

    ScriptedUiSeam m_seam;
    ProbeDialog m_dialog;
};

TEST_F(DataExchangeTest, LoadShowsMembersAndSaveReadsThemBack)
{
    m_dialog.m_number = 7;
    m_dialog.m_choice = 1;
    // With FALSE, members flow into the controls; with TRUE, the controls are read back and
    // validated.
    ASSERT_TRUE(m_dialog.UpdateData(FALSE));
    std::string text;
    m_dialog.GetDlgItem(kNumberEdit)->GetWindowText(text);
    EXPECT_EQ(text, "7");
    EXPECT_EQ(static_cast<CComboBox*>(m_dialog.GetDlgItem(kChoice))->GetCurSel(), 1);

    // Spaces around a number are accepted on reading.
    m_dialog.GetDlgItem(kNumberEdit)->SetWindowTextA(" 9 ");
    static_cast<CComboBox*>(m_dialog.GetDlgItem(kChoice))->SetCurSel(0);
    EXPECT_TRUE(m_dialog.UpdateData(TRUE));
    EXPECT_EQ(m_dialog.m_number, 9);
    EXPECT_EQ(m_dialog.m_choice, 0);
    EXPECT_TRUE(m_seam.MessageBoxes().empty());
}

TEST_F(DataExchangeTest, InvalidIntegersAreRefusedWithTheFrameworkMessages)
{
    struct Case {
        const char* text;
        const char* message;
    };
    // The range messages show m_number is kept between 1 and 10; a value too large for an int gets
    // the plain integer message, not the range message.
    const Case cases[] = {
        {"abc", "Please enter an integer."},
        {"", "Please enter an integer."},
        {"4x", "Please enter an integer."},
        {"99999999999", "Please enter an integer."},
        {"11", "Please enter an integer between 1 and 10."},
        {"-3", "Please enter an integer between 1 and 10."},
    };
    for (const Case& c : cases) {
        // Clearing the records gives each case its own single message box, and m_number is reset
        // because a failed pass must be judged on its own.
        m_seam.ClearRecords();
        m_dialog.m_number = 5;
        m_dialog.GetDlgItem(kNumberEdit)->SetWindowTextA(c.text);
        EXPECT_FALSE(m_dialog.UpdateData(TRUE)) << c.text;
        ASSERT_EQ(m_seam.MessageBoxes().size(), 1u) << c.text;
        EXPECT_EQ(m_seam.MessageBoxes()[0].text, c.message) << c.text;
        EXPECT_EQ(m_seam.MessageBoxes()[0].icon, MB_ICONEXCLAMATION);
        EXPECT_EQ(m_seam.MessageBoxes()[0].caption, AfxGetAppName());
    }
}

TEST_F(DataExchangeTest, OkWithInvalidDataKeepsTheDialogOpen)
{
    // 0 is below the range, so OK's validation fails and the dialog stays open; 10, the upper
    // bound, passes.
    m_dialog.GetDlgItem(kNumberEdit)->SetWindowTextA("0");
    ScriptedUiSeam::PressButton(m_dialog, IDOK);
    EXPECT_FALSE(m_dialog.IsModalEnded());
    m_dialog.GetDlgItem(kNumberEdit)->SetWindowTextA("10");
    ScriptedUiSeam::PressButton(m_dialog, IDOK);
    EXPECT_TRUE(m_dialog.IsModalEnded());
    EXPECT_EQ(m_dialog.ModalResult(), IDOK);
    EXPECT_EQ(m_dialog.m_number, 10);
}

} // namespace
