// Browse of the Output options dialog: the Save dialog it asks for, where that dialog starts,
// and the ".wma" name it puts into the path edit.
#include "tests/src/ui/options/OutputOptionsFixture.h"

#include "platform/ui/CommonDialogs.h"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

void PressBrowse(CDialog& shown)
{
    ScriptedUiSeam::PressButton(shown, IDC_OUTPUT_BROWSE);
}

} // namespace

TEST_F(OutputOptionsTest, BrowseAsksForAWmaFileToSave)
{
    COutputOptionsDlg dialog;
    dialog.m_outputPath = "/home/user/Music/tessaro.wma";
    HWND shownWindow = nullptr;
    // The Save dialog is cancelled, so the edit must keep the opened path; the check inside the
    // script shows a cancelled Browse changes nothing.
    m_seam.CancelFileDialog();

    Run(dialog, [&](CDialog& shown) {
        shownWindow = shown.m_hWnd;
        PressBrowse(shown);
        EXPECT_EQ(TextOf(shown, IDC_OUTPUT_PATH), "/home/user/Music/tessaro.wma");
    });

    ASSERT_EQ(m_seam.FileDialogs().size(), 1u);
    const FileDialogRequest& request = m_seam.FileDialogs()[0].request;
    EXPECT_EQ(request.kind, FileDialogKind::Save);
    EXPECT_EQ(request.owner, shownWindow);
    EXPECT_EQ(request.title, "Select Output File Name");
    using Filter = std::pair<std::string, std::string>;
    EXPECT_EQ(request.filters, (std::vector<Filter>{{"Windows Media Audio file(*.wma)", "*.wma"}}));
    EXPECT_EQ(request.filterIndex, 1);
    EXPECT_EQ(request.flags, OFN_HIDEREADONLY);
    // The folder is the opened path up to its last slash, and no file name is proposed.
    EXPECT_EQ(request.initialFolder, "/home/user/Music");
    EXPECT_EQ(request.initialName, "");
    EXPECT_TRUE(m_seam.MessageBoxes().empty());
}

// One Browse: the path the dialog opens with, the name the Save dialog returns, the folder it must
// start in, and the edit's text afterwards.
struct BrowseCase {
    const char* openedPath;
    const char* chosen;
    const char* initialFolder;
    const char* result;
};

void PrintTo(const BrowseCase& browse, std::ostream* out)
{
    *out << '"' << browse.openedPath << "\" then \"" << browse.chosen << '"';
}

class BrowseTest : public OutputOptionsTest, public ::testing::WithParamInterface<BrowseCase> { };

TEST_P(BrowseTest, ChosenNameGetsTheWmaExtension)
{
    const BrowseCase& browse = GetParam();
    COutputOptionsDlg dialog;
    dialog.m_outputPath = browse.openedPath;
    m_seam.ChooseFiles({browse.chosen});

    const INT_PTR result = Run(dialog, [&](CDialog& shown) {
        PressBrowse(shown);
        EXPECT_EQ(TextOf(shown, IDC_OUTPUT_PATH), browse.result);
        // The path is the dialog's own only once OK takes it.
        EXPECT_EQ(static_cast<COutputOptionsDlg&>(shown).m_outputPath, browse.openedPath);
        ScriptedUiSeam::PressButton(shown, IDOK);
    });

    ASSERT_EQ(m_seam.FileDialogs().size(), 1u);
    EXPECT_EQ(m_seam.FileDialogs()[0].request.initialFolder, browse.initialFolder);
    EXPECT_EQ(result, IDOK);
    // After OK the browsed name reaches both the member and the stored OutputName.
    EXPECT_EQ(dialog.m_outputPath, browse.result);
    EXPECT_EQ(Stored("Settings", "OutputName"), browse.result);
}

// Worked cases: only the last extension after the last slash is replaced, so live.set.flac becomes
// live.set.wma; take1 has none and gets .wma appended; .hidden is taken for an extension and
// becomes .wma. An opened path without a slash, or an empty one, starts the Save dialog in ".",
// and /x.wma starts it in "/".
INSTANTIATE_TEST_SUITE_P(Names, BrowseTest,
                         ::testing::Values(BrowseCase{"/home/user/Music/tessaro.wma", "/home/user/Music/song.mp3",
                                                      "/home/user/Music", "/home/user/Music/song.wma"},
                                           BrowseCase{"/home/user/tessaro.wma", "/data/My.Music/take1", "/home/user",
                                                      "/data/My.Music/take1.wma"},
                                           BrowseCase{"/x.wma", "/data/a.b/song.mp3", "/", "/data/a.b/song.wma"},
                                           BrowseCase{"tessaro.wma", "/data/song.wma", ".", "/data/song.wma"},
                                           BrowseCase{"", "/data/live.set.flac", ".", "/data/live.set.wma"},
                                           BrowseCase{"relative/out.wma", "/data/.hidden", "relative", "/data/.wma"}));

// Two answers are queued, one per Browse; both requests must start in the folder of the path the
// dialog opened with, not that of the first choice or of the typed text.
TEST_F(OutputOptionsTest, BrowseStartsWhereTheDialogWasOpenedWhateverHappensMeanwhile)
{
    COutputOptionsDlg dialog;
    dialog.m_outputPath = "/home/user/Music/tessaro.wma";
    m_seam.ChooseFiles({"/elsewhere/first.mp3"});
    m_seam.ChooseFiles({"/elsewhere/second.mp3"});

    Run(dialog, [](CDialog& shown) {
        PressBrowse(shown);
        shown.SetDlgItemText(IDC_OUTPUT_PATH, "/typed/folder/name.wma");
        PressBrowse(shown);
        // The second answer wins, with its extension replaced.
        EXPECT_EQ(TextOf(shown, IDC_OUTPUT_PATH), "/elsewhere/second.wma");
        ScriptedUiSeam::PressButton(shown, IDCANCEL);
    });

    ASSERT_EQ(m_seam.FileDialogs().size(), 2u);
    EXPECT_EQ(m_seam.FileDialogs()[0].request.initialFolder, "/home/user/Music");
    EXPECT_EQ(m_seam.FileDialogs()[1].request.initialFolder, "/home/user/Music");
}

TEST_F(OutputOptionsTest, BrowseRefusesANameBeyondThePathLimitInsteadOfCuttingIt)
{
    // The first name fits only without ".wma"; the second does not fit the dialog's buffer.
    const std::string nearLimit = "/" + std::string(MAX_PATH - 3, 'n');
    // Worked length: nearLimit is MAX_PATH - 2 characters, so with .wma it would be MAX_PATH + 2,
    // three past the MAX_PATH - 1 that the typed-path test accepts.
    const std::string beyondLimit = "/" + std::string(MAX_PATH + 100, 'n') + ".mp3";
    COutputOptionsDlg dialog;
    dialog.m_outputPath = "/tmp/out.wma";
    m_seam.ChooseFiles({nearLimit});
    m_seam.ChooseFiles({beyondLimit});

    Run(dialog, [](CDialog& shown) {
        PressBrowse(shown);
        // Each refused Browse leaves the edit as it was instead of putting in a shortened name.
        EXPECT_EQ(TextOf(shown, IDC_OUTPUT_PATH), "/tmp/out.wma");
        PressBrowse(shown);
        EXPECT_EQ(TextOf(shown, IDC_OUTPUT_PATH), "/tmp/out.wma");
        ScriptedUiSeam::PressButton(shown, IDCANCEL);
    });

    ASSERT_EQ(m_seam.MessageBoxes().size(), 2u);
    for (const auto& box : m_seam.MessageBoxes()) {
        // Both refusals name the limit in bytes and use the application name as caption.
        EXPECT_NE(box.text.find("its path is longer than 4095 bytes"), std::string::npos) << box.text;
        EXPECT_EQ(box.caption, AfxGetAppName());
    }
}
