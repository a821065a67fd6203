// The main dialog's Options command: what the Output options dialog is given and what comes
// back into the main dialog when it is confirmed or cancelled.
#include "tests/src/MainDialogFixture.h"

#include "platform/ui/CComboBox.h"
#include "src/res/OutputOptionsTemplate.h"
#include "src/res/ResourceIds.h"
#include "src/ui/options/COutputOptionsDlg.h"

#include <cstring>
#include <string>

namespace {

// Each test registers a script for IDD_OUTPUT_OPTIONS on m_seam before RunOptions, because the
// options dialog runs modally inside the command and the script is the only way to act in it.
class OptionsCommandTest : public MainDialogFixture {
protected:
    static void RunOptions(InspectableMainDlg& dialog)
    {
        // SendMessage rather than a posted message, so the whole modal run, script included, is
        // over when this returns and the checks after it see the outcome.
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OPTIONS, BN_CLICKED), 0);
    }
};

} // namespace

TEST_F(OptionsCommandTest, OkHandsBackPathAndWaveFormatAndRefreshesTheStatusLine)
{
    auto dialog = Start();
    // Values unlike any defaults, so each EXPECT inside the script shows the field was copied into
    // the options dialog rather than left at its start value.
    std::strcpy(dialog->m_outputPath, "/home/user/Music/before.wma");
    dialog->m_outputWidth = 350;
    dialog->m_outputHeight = 241;
    dialog->m_frameRateIndex = 5;
    dialog->m_frameRate = 12.34567;
    dialog->m_waveFormat = {1, 1, 0};
    dialog->m_status.SetWindowText("something else");
    // Queued answer for the Browse pressed inside the script; the .mp3 name comes back as
    // /data/after.wma.
    m_seam.ChooseFiles({"/data/after.mp3"});

    m_seam.OnModalDialog(IDD_OUTPUT_OPTIONS, [](CDialog& shown) {
        auto& options = static_cast<COutputOptionsDlg&>(shown);
        EXPECT_EQ(options.m_outputPath, "/home/user/Music/before.wma");
        EXPECT_EQ(options.m_outputWidth, 350);
        EXPECT_EQ(options.m_outputHeight, 241);
        EXPECT_EQ(options.m_frameRateIndex, 5);
        EXPECT_EQ(options.m_frameRate, 12.34567);
        // The start format is {1, 1, 0}; choosing the second bits entry makes all three indices 1,
        // which shows the format is read back from the lists on OK.
        static_cast<CComboBox*>(shown.GetDlgItem(IDC_OUTPUT_BITS))->SetCurSel(1);
        ScriptedUiSeam::PressButton(shown, IDC_OUTPUT_BROWSE);
        ScriptedUiSeam::PressButton(shown, IDOK);
    });
    RunOptions(*dialog);

    ASSERT_EQ(m_seam.ModalDialogs().size(), 1u);
    EXPECT_EQ(m_seam.ModalDialogs()[0].result, IDOK);
    EXPECT_STREQ(dialog->m_outputPath, "/data/after.wma");
    EXPECT_EQ(dialog->m_waveFormat.sampleRateIndex, 1);
    EXPECT_EQ(dialog->m_waveFormat.channelsIndex, 1);
    EXPECT_EQ(dialog->m_waveFormat.bitsIndex, 1);
    // The status line is rebuilt from the new path, replacing the text set before the command.
    EXPECT_EQ(StatusText(*dialog), "Output File: /data/after.wma");
    // Only the settings store learns the normalised video values.
    EXPECT_EQ(dialog->m_outputWidth, 350);
    EXPECT_EQ(dialog->m_outputHeight, 241);
    EXPECT_EQ(dialog->m_frameRate, 12.34567);
    dialog->DestroyWindow();
}

TEST_F(OptionsCommandTest, OkWithoutChangesStillResetsTheStatusLine)
{
    auto dialog = Start();
    // OK with untouched fields still drops the "Done. " prefix: the status line is rewritten on
    // every OK, not only when the path changes.
    const std::string path = dialog->m_outputPath;
    dialog->m_status.SetWindowText(("Done. Output File: " + path).c_str());

    m_seam.OnModalDialog(IDD_OUTPUT_OPTIONS, [](CDialog& shown) { ScriptedUiSeam::PressButton(shown, IDOK); });
    RunOptions(*dialog);

    EXPECT_EQ(dialog->m_outputPath, path);
    EXPECT_EQ(StatusText(*dialog), "Output File: " + path);
    // OK writes the settings even though nothing changed; these two values are among them.
    EXPECT_TRUE(ValueExists(SectionPath("Settings"), "OutputName"));
    EXPECT_TRUE(ValueExists(SectionPath("DexAudioCompress"), "CompressorNumber"));
    dialog->DestroyWindow();
}

TEST_F(OptionsCommandTest, CancelLeavesTheMainDialogAndTheSettingsAlone)
{
    auto dialog = Start();
    const std::string path = dialog->m_outputPath;
    dialog->m_status.SetWindowText("unchanged");
    // Browse is answered and the sample rate is changed, so the checks below show that Cancel
    // discards both.
    m_seam.ChooseFiles({"/data/after.mp3"});

    m_seam.OnModalDialog(IDD_OUTPUT_OPTIONS, [](CDialog& shown) {
        static_cast<CComboBox*>(shown.GetDlgItem(IDC_OUTPUT_SAMPLE_RATE))->SetCurSel(3);
        ScriptedUiSeam::PressButton(shown, IDC_OUTPUT_BROWSE);
        ScriptedUiSeam::PressButton(shown, IDCANCEL);
    });
    RunOptions(*dialog);

    EXPECT_EQ(m_seam.ModalDialogs()[0].result, IDCANCEL);
    EXPECT_EQ(dialog->m_outputPath, path);
    EXPECT_EQ(dialog->m_waveFormat.sampleRateIndex, 0);
    EXPECT_EQ(StatusText(*dialog), "unchanged");
    // After Cancel neither the path entry nor any video compressor section exists.
    EXPECT_FALSE(ValueExists(SectionPath("Settings"), "OutputName"));
    EXPECT_FALSE(KeyExists(SectionPath("DexVideoCompress")));
    dialog->DestroyWindow();
}
