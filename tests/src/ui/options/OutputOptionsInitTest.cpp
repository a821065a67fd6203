// What the Output options dialog shows when it opens, and its compressor lists when the
// system device enumerator fails.
#include "tests/src/ui/options/OutputOptionsFixture.h"

#include "platform/ui/MessageBox.h"

#include <QWidget>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Only the file row and the two buttons must be visible; every control in kHiddenControls must be
// hidden when the dialog opens.
constexpr int kVisibleControls[] = {IDOK, IDCANCEL, IDC_OUTPUT_PATH, IDC_OUTPUT_PATH_LABEL, IDC_OUTPUT_BROWSE};
constexpr int kHiddenControls[] = {
    IDC_OUTPUT_WAVE_FORMAT_GROUP,
    IDC_OUTPUT_SAMPLE_RATE_LABEL,
    IDC_OUTPUT_CHANNELS_LABEL,
    IDC_OUTPUT_BITS_LABEL,
    IDC_OUTPUT_SAMPLE_RATE,
    IDC_OUTPUT_CHANNELS,
    IDC_OUTPUT_BITS,
    IDC_OUTPUT_FRAME_RATE_LIST,
    IDC_OUTPUT_FRAME_RATE,
    IDC_OUTPUT_WIDTH,
    IDC_OUTPUT_HEIGHT,
    IDC_OUTPUT_VIDEO_COMPRESSOR,
    IDC_OUTPUT_AUDIO_COMPRESSOR,
};

// Copies a list's entries in order so they can be compared as one vector.
std::vector<std::string> ItemsOf(CComboBox& list)
{
    std::vector<std::string> items;
    for (int index = 0; index < list.GetCount(); ++index) {
        items.push_back(list.GetItemText(index));
    }
    return items;
}

} // namespace

TEST_F(OutputOptionsTest, OpensWithTheHandedValuesAndOnlyTheFileRowVisible)
{
    COutputOptionsDlg dialog;
    dialog.m_outputPath = "/home/user/Music/party mix.wma";
    dialog.m_outputWidth = 350;
    dialog.m_outputHeight = 241;
    dialog.m_frameRate = 12.34567;
    dialog.m_frameRateIndex = 5;
    // Format {3, 1, 1} selects 8000, Mono and 8 in the lists checked below.
    dialog.m_waveFormat = {3, 1, 1};

    Run(dialog, [](CDialog& shown) {
        EXPECT_EQ(TextOf(shown, IDC_OUTPUT_PATH), "/home/user/Music/party mix.wma");
        EXPECT_EQ(TextOf(shown, IDC_OUTPUT_WIDTH), "350");
        EXPECT_EQ(TextOf(shown, IDC_OUTPUT_HEIGHT), "241");
        EXPECT_EQ(TextOf(shown, IDC_OUTPUT_FRAME_RATE), "12.346");

        EXPECT_EQ(ItemsOf(ListOf(shown, IDC_OUTPUT_FRAME_RATE_LIST)),
                  (std::vector<std::string>{"23.976", "24", "25", "29.97", "30", "Custom frame rate"}));
        // Index 5 is the last entry, the custom rate.
        EXPECT_EQ(ListOf(shown, IDC_OUTPUT_FRAME_RATE_LIST).GetCurSel(), 5);
        EXPECT_EQ(ItemsOf(ListOf(shown, IDC_OUTPUT_SAMPLE_RATE)),
                  (std::vector<std::string>{"44100", "22050", "11025", "8000"}));
        EXPECT_EQ(ListOf(shown, IDC_OUTPUT_SAMPLE_RATE).GetCurSel(), 3);
        EXPECT_EQ(ItemsOf(ListOf(shown, IDC_OUTPUT_CHANNELS)), (std::vector<std::string>{"Stereo", "Mono"}));
        EXPECT_EQ(ListOf(shown, IDC_OUTPUT_CHANNELS).GetCurSel(), 1);
        EXPECT_EQ(ItemsOf(ListOf(shown, IDC_OUTPUT_BITS)), (std::vector<std::string>{"16", "8"}));
        EXPECT_EQ(ListOf(shown, IDC_OUTPUT_BITS).GetCurSel(), 1);

        // The platform's encoders stand in for the compressors, after the fixed first entry.
        CComboBox& video = ListOf(shown, IDC_OUTPUT_VIDEO_COMPRESSOR);
        CComboBox& audio = ListOf(shown, IDC_OUTPUT_AUDIO_COMPRESSOR);
        EXPECT_EQ(video.GetItemText(0), "Full frames (uncompressed)");
        EXPECT_EQ(audio.GetItemText(0), "Uncompressed Audio");
        // Past the fixed first entry the lists depend on the platform, so only a count above one
        // is checked.
        EXPECT_GT(video.GetCount(), 1);
        EXPECT_GT(audio.GetCount(), 1);
        // Both lists open on the fixed entry.
        EXPECT_EQ(video.GetCurSel(), 0);
        EXPECT_EQ(audio.GetCurSel(), 0);

        for (int id : kVisibleControls) {
            EXPECT_TRUE(shown.GetDlgItem(id)->IsWindowVisible()) << "control " << id;
        }
        for (int id : kHiddenControls) {
            EXPECT_FALSE(shown.GetDlgItem(id)->IsWindowVisible()) << "control " << id;
        }
        // Focus starts on OK.
        EXPECT_EQ(shown.Widget()->focusWidget(), shown.GetDlgItem(IDOK)->Widget());
        EXPECT_EQ(TextOf(shown, IDC_OUTPUT_PATH_LABEL), "Output file:");
        // Ended directly, without a button, since only the opening state is checked.
        shown.EndDialog(IDCANCEL);
    });

    ASSERT_EQ(m_seam.ModalDialogs().size(), 1u);
    EXPECT_EQ(m_seam.ModalDialogs()[0].caption, "Output options");
    EXPECT_TRUE(m_seam.MessageBoxes().empty());
}

// One enumerator fault: the call point that fails, how many calls pass before it (skip), how many
// fail (-1 for every later call), and the boxes and list contents that result.
struct EnumeratorFailure {
    const char* faultPoint;
    int skip;
    int times;
    std::vector<std::string> messages;
    bool videoListed; // whether the video list holds more than its first entry
    bool audioListed;
};

void PrintTo(const EnumeratorFailure& failure, std::ostream* out)
{
    *out << failure.faultPoint << " skip " << failure.skip << " times " << failure.times;
}

class CompressorListFailureTest : public OutputOptionsTest, public ::testing::WithParamInterface<EnumeratorFailure> { };

TEST_P(CompressorListFailureTest, ShowsOneMessagePerFailedListAndKeepsItsFirstEntry)
{
    const EnumeratorFailure& failure = GetParam();
    // Armed before the dialog is created, so the enumeration during its initialisation meets the
    // fault.
    ScopedFault fault(failure.faultPoint, E_FAIL, failure.skip, failure.times);

    COutputOptionsDlg dialog;
    dialog.m_outputPath = "/tmp/out.wma";
    std::vector<std::string> video;
    std::vector<std::string> audio;
    const INT_PTR result = Run(dialog, [&](CDialog& shown) {
        video = ItemsOf(ListOf(shown, IDC_OUTPUT_VIDEO_COMPRESSOR));
        audio = ItemsOf(ListOf(shown, IDC_OUTPUT_AUDIO_COMPRESSOR));
        EXPECT_EQ(ListOf(shown, IDC_OUTPUT_VIDEO_COMPRESSOR).GetCurSel(), 0);
        EXPECT_EQ(ListOf(shown, IDC_OUTPUT_AUDIO_COMPRESSOR).GetCurSel(), 0);
        ScriptedUiSeam::PressButton(shown, IDOK);
    });

    // One box per failed list, in the order the lists are built.
    EXPECT_EQ(m_seam.MessageTexts(), failure.messages);
    for (const auto& box : m_seam.MessageBoxes()) {
        EXPECT_EQ(box.caption, AfxGetAppName());
        EXPECT_EQ(box.buttons, MB_OK);
    }
    ASSERT_FALSE(video.empty());
    ASSERT_FALSE(audio.empty());
    EXPECT_EQ(video.front(), "Full frames (uncompressed)");
    EXPECT_EQ(audio.front(), "Uncompressed Audio");
    EXPECT_EQ(video.size() > 1, failure.videoListed);
    EXPECT_EQ(audio.size() > 1, failure.audioListed);
    // The dialog goes on as usual.
    EXPECT_EQ(result, IDOK);
    // Both compressor values are stored as -1 because both lists stay on their first entry.
    EXPECT_EQ(Stored("DexVideoCompress", "CompressorNumber"), "-1");
    EXPECT_EQ(Stored("DexAudioCompress", "CompressorNumber"), "-1");
}

const std::string kNoSystemEnumerator = "Failed to create system enumerator";
const std::string kNoClassEnumerator = "Failed to create class enumerator";

// Video is enumerated before audio: one failed system enumerator empties only the video list, and
// letting one class-enumerator call pass before the failure empties only the audio list; times -1
// fails both lists.
INSTANTIATE_TEST_SUITE_P(
    Faults, CompressorListFailureTest,
    ::testing::Values(
        EnumeratorFailure{
            "CoCreateInstance:SystemDeviceEnum", 0, -1, {kNoSystemEnumerator, kNoSystemEnumerator}, false, false},
        EnumeratorFailure{"CoCreateInstance:SystemDeviceEnum", 0, 1, {kNoSystemEnumerator}, false, true},
        EnumeratorFailure{
            "ICreateDevEnum::CreateClassEnumerator", 0, -1, {kNoClassEnumerator, kNoClassEnumerator}, false, false},
        EnumeratorFailure{"ICreateDevEnum::CreateClassEnumerator", 1, 1, {kNoClassEnumerator}, true, false}));
