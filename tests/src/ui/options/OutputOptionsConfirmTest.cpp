// OK and Cancel of the Output options dialog: what is written to the settings, in which order,
// what comes back to the caller, and the refusals that keep the dialog open.
#include "tests/src/ui/options/OutputOptionsFixture.h"

#include "platform/ui/MessageBox.h"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// One settings entry, by section and value name, in the form Stored reads it.
struct StoredValue {
    const char* section;
    const char* entry;
};

// The order in which OK writes.
constexpr StoredValue kWrites[] = {
    {"Settings", "OutputFrameRateIndex"},
    {"Settings", "OutputFrameRate"},
    {"Settings", "OutputName"},
    {"Settings", "OutputWidth"},
    {"Settings", "OutputHigh"},
    {"DexVideoCompress", "CompressorNumber"},
    {"DexAudioCompress", "CompressorNumber"},
};

// The refusal text expected whenever OK will not take the frame rate.
const std::string kTooSmall = "The frame rate is too small!";

void PressOk(CDialog& shown)
{
    ScriptedUiSeam::PressButton(shown, IDOK);
}

} // namespace

// Defaults throughout: index 0 with 23.976 and the first entry of every list.
TEST_F(OutputOptionsTest, OkWithoutChangesRewritesEveryValueAndHandsBackThePath)
{
    COutputOptionsDlg dialog;
    dialog.m_outputPath = "/home/user/Music/tessaro.wma";
    dialog.m_outputWidth = 352;
    dialog.m_outputHeight = 240;
    dialog.m_frameRate = 23.976;
    dialog.m_frameRateIndex = 0;

    EXPECT_EQ(Run(dialog, PressOk), IDOK);

    EXPECT_TRUE(m_seam.MessageBoxes().empty());
    EXPECT_EQ(dialog.m_outputPath, "/home/user/Music/tessaro.wma");
    EXPECT_EQ(dialog.m_waveFormat.sampleRateIndex, 0);
    EXPECT_EQ(dialog.m_waveFormat.channelsIndex, 0);
    EXPECT_EQ(dialog.m_waveFormat.bitsIndex, 0);
    // Seven writes, one per kWrites entry, with nothing written twice.
    EXPECT_EQ(SettingsWrites(), 7);
    EXPECT_EQ(Stored("Settings", "OutputFrameRateIndex"), "0");
    // Rates are stored with six decimals; indices and sizes as decimal integers.
    EXPECT_EQ(Stored("Settings", "OutputFrameRate"), "23.976000");
    EXPECT_EQ(Stored("Settings", "OutputName"), "/home/user/Music/tessaro.wma");
    EXPECT_EQ(Stored("Settings", "OutputWidth"), "352");
    EXPECT_EQ(Stored("Settings", "OutputHigh"), "240");
    // The compressor lists open on their first entry, stored as -1: the stored number is the
    // selection minus one, as HiddenListsAreReadBackOnOk also shows.
    EXPECT_EQ(Stored("DexVideoCompress", "CompressorNumber"), "-1");
    EXPECT_EQ(Stored("DexAudioCompress", "CompressorNumber"), "-1");
}

TEST_F(OutputOptionsTest, WritesInTheFixedOrder)
{
    // With the store failing from the k-th write on, exactly the first k values must exist.
    for (int succeeding = 0; succeeding <= static_cast<int>(std::size(kWrites)); ++succeeding) {
        for (const StoredValue& value : kWrites) {
            // WriteProfileString with a null value deletes the entry, so each pass starts with
            // none of the seven present.
            AfxGetApp()->WriteProfileString(value.section, value.entry, nullptr);
        }
        // RegSetValueExA succeeds `succeeding` times and then fails; with succeeding = 3 only
        // OutputFrameRateIndex, OutputFrameRate and OutputName may exist afterwards.
        ScopedFault fault("RegSetValueExA", E_FAIL, succeeding);
        COutputOptionsDlg dialog;
        dialog.m_outputPath = "/tmp/order.wma";
        // A failed write does not refuse OK.
        EXPECT_EQ(Run(dialog, PressOk), IDOK);
        for (int index = 0; index < static_cast<int>(std::size(kWrites)); ++index) {
            EXPECT_EQ(Stored(kWrites[index].section, kWrites[index].entry).has_value(), index < succeeding)
                << kWrites[index].section << "/" << kWrites[index].entry << " after " << succeeding << " writes";
        }
    }
}

TEST_F(OutputOptionsTest, HiddenListsAreReadBackOnOk)
{
    COutputOptionsDlg dialog;
    dialog.m_outputPath = "/tmp/out.wma";
    dialog.m_waveFormat = {1, 0, 1};

    // These lists are hidden when the dialog opens, yet OK still reads their selections.
    const INT_PTR result = Run(dialog, [](CDialog& shown) {
        ListOf(shown, IDC_OUTPUT_SAMPLE_RATE).SetCurSel(3);
        ListOf(shown, IDC_OUTPUT_CHANNELS).SetCurSel(1);
        // Video entry 2 is stored as 1 and audio entry 1 as 0: selection minus one.
        ListOf(shown, IDC_OUTPUT_VIDEO_COMPRESSOR).SetCurSel(2);
        ListOf(shown, IDC_OUTPUT_AUDIO_COMPRESSOR).SetCurSel(1);
        // Frame rate entry 4 stores 30.000000, taken from the list rather than from the edit.
        ListOf(shown, IDC_OUTPUT_FRAME_RATE_LIST).SetCurSel(4);
        PressOk(shown);
    });

    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_waveFormat.sampleRateIndex, 3);
    EXPECT_EQ(dialog.m_waveFormat.channelsIndex, 1);
    // bitsIndex stays 1 from the handed format because its list was not touched.
    EXPECT_EQ(dialog.m_waveFormat.bitsIndex, 1);
    EXPECT_EQ(Stored("DexVideoCompress", "CompressorNumber"), "1");
    EXPECT_EQ(Stored("DexAudioCompress", "CompressorNumber"), "0");
    EXPECT_EQ(Stored("Settings", "OutputFrameRateIndex"), "4");
    EXPECT_EQ(Stored("Settings", "OutputFrameRate"), "30.000000");
}

// 350 and 241 become 344 and 240, the multiples of 8 at or below each size.
TEST_F(OutputOptionsTest, StoredSizeIsRoundedDownToWholeBlocks)
{
    COutputOptionsDlg dialog;
    dialog.m_outputPath = "/tmp/out.wma";
    dialog.m_outputWidth = 350;
    dialog.m_outputHeight = 241;

    EXPECT_EQ(Run(dialog, PressOk), IDOK);

    EXPECT_EQ(Stored("Settings", "OutputWidth"), "344");
    EXPECT_EQ(Stored("Settings", "OutputHigh"), "240");
}

struct SizeCase {
    const char* text;
    const char* stored;
};

void PrintTo(const SizeCase& size, std::ostream* out)
{
    *out << '"' << size.text << '"';
}

class VideoSizeTest : public OutputOptionsTest, public ::testing::WithParamInterface<SizeCase> { };

TEST_P(VideoSizeTest, SizeTextIsReadFromItsLeadingNumber)
{
    COutputOptionsDlg dialog;
    dialog.m_outputPath = "/tmp/out.wma";
    const SizeCase& size = GetParam();

    Run(dialog, [&](CDialog& shown) {
        shown.SetDlgItemText(IDC_OUTPUT_WIDTH, size.text);
        shown.SetDlgItemText(IDC_OUTPUT_HEIGHT, size.text);
        PressOk(shown);
    });

    EXPECT_EQ(Stored("Settings", "OutputWidth"), size.stored);
    EXPECT_EQ(Stored("Settings", "OutputHigh"), size.stored);
}

// Worked cases: anything below 16, negatives, text with no number and empty text all store 16; 23
// rounds down to 16; a leading space and a trailing "px" leave 720; a number beyond int stores
// 2147483640, which is INT_MAX 2147483647 rounded down to a multiple of 8.
INSTANTIATE_TEST_SUITE_P(Texts, VideoSizeTest,
                         ::testing::Values(SizeCase{"350", "344"}, SizeCase{"241", "240"}, SizeCase{"16", "16"},
                                           SizeCase{"23", "16"}, SizeCase{"10", "16"}, SizeCase{"0", "16"},
                                           SizeCase{"-7", "16"}, SizeCase{"-400", "16"}, SizeCase{"abc", "16"},
                                           SizeCase{"", "16"}, SizeCase{" 720px", "720"},
                                           SizeCase{"99999999999999999999", "2147483640"}));

// index selects the frame rate list entry; rate is the value handed in for the edit.
struct FrameRateCase {
    int index;
    double rate;
    const char* shown;  // the edit's text after opening
    const char* stored; // "OutputFrameRate" after OK
};

void PrintTo(const FrameRateCase& rate, std::ostream* out)
{
    *out << "index " << rate.index << ", rate " << rate.rate;
}

class FrameRateTest : public OutputOptionsTest, public ::testing::WithParamInterface<FrameRateCase> { };

// The edit shows m_frameRate with three decimals, whatever the index.
TEST_P(FrameRateTest, RateIsShownWithThreeDecimalsAndStoredWithSix)
{
    COutputOptionsDlg dialog;
    dialog.m_outputPath = "/tmp/out.wma";
    dialog.m_frameRateIndex = GetParam().index;
    dialog.m_frameRate = GetParam().rate;

    const INT_PTR result = Run(dialog, [](CDialog& shown) {
        EXPECT_EQ(TextOf(shown, IDC_OUTPUT_FRAME_RATE), GetParam().shown);
        PressOk(shown);
    });

    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Stored("Settings", "OutputFrameRateIndex"), std::to_string(GetParam().index));
    EXPECT_EQ(Stored("Settings", "OutputFrameRate"), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, FrameRateTest,
    ::testing::Values(FrameRateCase{5, 12.34567, "12.346", "12.346000"}, FrameRateCase{5, 0.001, "0.001", "0.001000"},
                      FrameRateCase{5, 60.0, "60.000", "60.000000"}, FrameRateCase{0, 23.976, "23.976", "23.976000"},
                      FrameRateCase{3, 23.976, "23.976", "29.970000"}, FrameRateCase{2, 50.0, "50.000", "25.000000"}));

struct SmallRateCase {
    int index;
    double rate;
};

void PrintTo(const SmallRateCase& rate, std::ostream* out)
{
    *out << "index " << rate.index << ", rate " << rate.rate;
}

class SmallFrameRateTest : public OutputOptionsTest, public ::testing::WithParamInterface<SmallRateCase> { };

TEST_P(SmallFrameRateTest, OkIsRefusedUntilCancel)
{
    COutputOptionsDlg dialog;
    dialog.m_outputPath = "/tmp/out.wma";
    dialog.m_frameRateIndex = GetParam().index;
    dialog.m_frameRate = GetParam().rate;
    // A non-default format, so the checks below show that the refused and then cancelled run hands
    // nothing back.
    dialog.m_waveFormat = {2, 1, 0};

    bool openAfterOk = false;
    const INT_PTR result = Run(dialog, [&](CDialog& shown) {
        // Two OKs: the refusal repeats each time and the dialog stays open until Cancel.
        PressOk(shown);
        PressOk(shown);
        openAfterOk = !shown.IsModalEnded();
        ScriptedUiSeam::PressButton(shown, IDCANCEL);
    });

    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(m_seam.MessageTexts(), (std::vector<std::string>{kTooSmall, kTooSmall}));
    EXPECT_EQ(m_seam.MessageBoxes()[0].caption, AfxGetAppName());
    EXPECT_EQ(m_seam.MessageBoxes()[0].buttons, MB_OK);
    EXPECT_EQ(SettingsWrites(), 0);
    EXPECT_EQ(dialog.m_outputPath, "/tmp/out.wma");
    EXPECT_EQ(dialog.m_waveFormat.sampleRateIndex, 2);
}

// 0.0004 opens as 0.000 with three decimals and is refused, while 0.001 passes in the rate cases;
// index 0 with 0.0 is refused although its list entry is 23.976, so the check reads the edit, not
// the list.
INSTANTIATE_TEST_SUITE_P(Rates, SmallFrameRateTest,
                         ::testing::Values(SmallRateCase{5, 0.0}, SmallRateCase{5, 0.0004}, SmallRateCase{5, -25.0},
                                           SmallRateCase{0, 0.0}));

TEST_F(OutputOptionsTest, FrameRateTextWithoutANumberCountsAsZero)
{
    COutputOptionsDlg dialog;
    dialog.m_outputPath = "/tmp/out.wma";
    dialog.m_frameRateIndex = 5;

    // Text with no leading number, nan and inf included, counts as zero and is refused.
    for (const char* text : {"fast", "nan", "inf", ""}) {
        // Cleared each pass so MessageTexts holds only this run's box; SettingsWrites is a
        // FaultPoints count outside the seam's records, so the check after the loop covers all
        // four runs.
        m_seam.ClearRecords();
        Run(dialog, [text](CDialog& shown) {
            shown.SetDlgItemText(IDC_OUTPUT_FRAME_RATE, text);
            PressOk(shown);
        });
        EXPECT_EQ(m_seam.MessageTexts(), std::vector<std::string>{kTooSmall}) << '"' << text << '"';
    }
    EXPECT_EQ(SettingsWrites(), 0);
}

TEST_F(OutputOptionsTest, CancelChangesAndWritesNothing)
{
    COutputOptionsDlg dialog;
    dialog.m_outputPath = "/tmp/out.wma";
    dialog.m_waveFormat = {0, 0, 0};
    m_seam.ChooseFiles({"/home/user/elsewhere/new.mp3"});

    // Typed text, a list change and a Browse answer are all dropped by Cancel.
    const INT_PTR result = Run(dialog, [](CDialog& shown) {
        shown.SetDlgItemText(IDC_OUTPUT_PATH, "/typed/path.wma");
        ListOf(shown, IDC_OUTPUT_SAMPLE_RATE).SetCurSel(2);
        ScriptedUiSeam::PressButton(shown, IDC_OUTPUT_BROWSE);
        ScriptedUiSeam::PressButton(shown, IDCANCEL);
    });

    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(m_seam.FileDialogs().size(), 1u);
    EXPECT_EQ(dialog.m_outputPath, "/tmp/out.wma");
    EXPECT_EQ(dialog.m_waveFormat.sampleRateIndex, 0);
    EXPECT_EQ(SettingsWrites(), 0);
    EXPECT_FALSE(Stored("Settings", "OutputName").has_value());
}

TEST_F(OutputOptionsTest, TypedPathIsKeptWholeUpToThePathLimitAndRefusedBeyond)
{
    // Worked length: 1 + (MAX_PATH - 6) + 4 = MAX_PATH - 1 characters; tooLong adds one more.
    const std::string longest = "/" + std::string(MAX_PATH - 6, 'a') + ".wma";
    ASSERT_EQ(longest.size(), MAX_PATH - 1);
    const std::string tooLong = longest + "x";

    COutputOptionsDlg dialog;
    dialog.m_outputPath = "/tmp/out.wma";
    bool openAfterOk = false;
    const INT_PTR refused = Run(dialog, [&](CDialog& shown) {
        shown.SetDlgItemText(IDC_OUTPUT_PATH, tooLong.c_str());
        PressOk(shown);
        openAfterOk = !shown.IsModalEnded();
        ScriptedUiSeam::PressButton(shown, IDCANCEL);
    });
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(refused, IDCANCEL);
    ASSERT_EQ(m_seam.MessageBoxes().size(), 1u);
    EXPECT_NE(m_seam.MessageBoxes()[0].text.find("its path is longer than 4095 bytes"), std::string::npos);
    EXPECT_EQ(SettingsWrites(), 0);
    EXPECT_EQ(dialog.m_outputPath, "/tmp/out.wma");

    // The same dialog object runs again; the refused run left its path untouched.
    const INT_PTR accepted = Run(dialog, [&](CDialog& shown) {
        shown.SetDlgItemText(IDC_OUTPUT_PATH, longest.c_str());
        PressOk(shown);
    });
    EXPECT_EQ(accepted, IDOK);
    EXPECT_EQ(dialog.m_outputPath, longest);
    EXPECT_EQ(Stored("Settings", "OutputName"), longest);
}

// Empty text is not refused: it is stored and handed back as typed.
TEST_F(OutputOptionsTest, EmptyPathIsAcceptedAsTyped)
{
    COutputOptionsDlg dialog;
    dialog.m_outputPath = "/tmp/out.wma";

    const INT_PTR result = Run(dialog, [](CDialog& shown) {
        shown.SetDlgItemText(IDC_OUTPUT_PATH, "");
        PressOk(shown);
    });

    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_outputPath, "");
    EXPECT_EQ(Stored("Settings", "OutputName"), "");
}
