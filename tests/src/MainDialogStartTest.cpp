// Start-up of the main dialog: settings read with their defaults, the output path from the
// music folder, the list columns, the hidden controls, the failure messages of start-up.
#include "tests/src/MainDialogFixture.h"

#include "platform/system/FaultPoints.h"
#include "platform/system/FileApi.h"
#include "platform/system/Registry.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/MessageBox.h"
#include "src/res/ResourceIds.h"

#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// The output path expected when nothing is stored: the folder named by XDG_MUSIC_DIR followed by
// the default file name.
std::string MusicOutputPath()
{
    return std::string(std::getenv("XDG_MUSIC_DIR")) + "/tessaro.wma";
}

using MainDialogStartTest = MainDialogFixture;

// An empty store gives 352 by 240, frame rate index 0 at 23.976, a one-second transition, mode and
// effect 0, wave format indexes 0, no items and nothing running, all without a message box.
TEST_F(MainDialogStartTest, FirstStartWithAnEmptyStoreTakesEveryDefault)
{
    auto dialog = Start();
    EXPECT_TRUE(m_seam.MessageBoxes().empty());
    EXPECT_EQ(std::string(dialog->m_outputPath), MusicOutputPath());
    EXPECT_EQ(StatusText(*dialog), "Output File: " + MusicOutputPath());
    EXPECT_EQ(dialog->m_outputWidth, 352);
    EXPECT_EQ(dialog->m_outputHeight, 240);
    EXPECT_EQ(dialog->m_frameRateIndex, 0);
    EXPECT_DOUBLE_EQ(dialog->m_frameRate, 23.976);
    EXPECT_EQ(dialog->m_transitionSeconds, 1);
    EXPECT_EQ(dialog->m_transitionMode, 0);
    EXPECT_EQ(dialog->m_transitionFixedEffect, 0);
    EXPECT_EQ(dialog->m_waveFormat.sampleRateIndex, 0);
    EXPECT_EQ(dialog->m_waveFormat.channelsIndex, 0);
    EXPECT_EQ(dialog->m_waveFormat.bitsIndex, 0);
    EXPECT_EQ(dialog->m_items.Count(), 0);
    EXPECT_EQ(dialog->m_jobRunning, 0);
    EXPECT_EQ(dialog->m_previewRunning, 0);

    // Reading made the sections, but no value.
    EXPECT_TRUE(KeyExists(SectionPath("Settings")));
    EXPECT_TRUE(KeyExists(SectionPath("TransitionSettings")));
    EXPECT_FALSE(ValueExists(SectionPath("Settings"), "OutputName"));
    EXPECT_FALSE(ValueExists(SectionPath("TransitionSettings"), "TransitionDuration"));
}

TEST_F(MainDialogStartTest, WindowIsSetUp)
{
    auto dialog = Start();
    std::string caption;
    dialog->GetWindowText(caption);
    EXPECT_EQ(caption, "Tessaro");

    // Two centred columns, 265 and 80 wide, with full-row selection and grid lines among the
    // extended styles.
    ASSERT_EQ(dialog->m_list.GetColumnCount(), 2);
    EXPECT_EQ(dialog->m_list.GetColumnHeading(0), "Sound File Name");
    EXPECT_EQ(dialog->m_list.GetColumnHeading(1), "Duration(s)");
    EXPECT_EQ(dialog->m_list.GetColumnWidth(0), 265);
    EXPECT_EQ(dialog->m_list.GetColumnWidth(1), 80);
    EXPECT_EQ(dialog->m_list.GetColumnFormat(0), LVCFMT_CENTER);
    EXPECT_EQ(dialog->m_list.GetColumnFormat(1), LVCFMT_CENTER);
    EXPECT_EQ(dialog->m_list.GetExtendedStyle() & (LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES),
              LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);

    // These four controls start hidden; all those in the next list stay visible.
    for (int id : {IDC_THUMBNAIL, IDC_TRANSITION, IDC_PREVIEW, IDC_CHANGE_ITEM}) {
        EXPECT_FALSE(dialog->GetDlgItem(id)->GetStyle() & WS_VISIBLE) << id;
    }
    for (int id : {IDC_ADD, IDC_OPTIONS, IDC_JOIN, ID_HELP, IDC_ITEM_LIST, IDC_MOVE_UP, IDC_MOVE_DOWN,
                   IDC_DELETE_SELECTED, IDC_DELETE_ALL, IDC_HOMEPAGE, IDC_ABOUT, IDC_EXIT, IDC_STATUS}) {
        EXPECT_TRUE(dialog->GetDlgItem(id)->GetStyle() & WS_VISIBLE) << id;
    }

    // Start-up gives the system menu a separator followed by the about item, two items in all.
    CMenu* menu = dialog->GetSystemMenu(FALSE);
    ASSERT_EQ(menu->GetMenuItemCount(), 2);
    EXPECT_TRUE(menu->Items()[0].flags & MF_SEPARATOR);
    EXPECT_EQ(menu->GetMenuItemID(1), IDM_ABOUTBOX);
    EXPECT_EQ(menu->Items()[1].text, "&About Tessaro");

    EXPECT_NE(dialog->m_hIcon, nullptr);
    EXPECT_EQ(dialog->GetIcon(TRUE), dialog->m_hIcon);
    // The drag icon is the dialog's own icon handle.
    EXPECT_EQ(dialog->SendMessage(WM_QUERYDRAGICON), reinterpret_cast<LRESULT>(dialog->m_hIcon));
    EXPECT_TRUE(dialog->Widget()->acceptDrops());
}

TEST_F(MainDialogStartTest, StoredSettingsWin)
{
    // "OutputHigh" is the key name that holds the height.
    m_application.WriteProfileString("Settings", "OutputName", "/data/joined.wma");
    m_application.WriteProfileInt("Settings", "OutputWidth", 640);
    m_application.WriteProfileInt("Settings", "OutputHigh", 480);
    m_application.WriteProfileInt("TransitionSettings", "TransitionDuration", 3);
    m_application.WriteProfileInt("TransitionSettings", "TransitionType", 2);
    m_application.WriteProfileInt("TransitionSettings", "TransitionName", 17);

    auto dialog = Start();
    EXPECT_EQ(std::string(dialog->m_outputPath), "/data/joined.wma");
    EXPECT_EQ(StatusText(*dialog), "Output File: /data/joined.wma");
    EXPECT_EQ(dialog->m_outputWidth, 640);
    EXPECT_EQ(dialog->m_outputHeight, 480);
    EXPECT_EQ(dialog->m_transitionSeconds, 3);
    EXPECT_EQ(dialog->m_transitionMode, 2);
    EXPECT_EQ(dialog->m_transitionFixedEffect, 17);
    // The music folder is still looked up, although the stored name wins.
    EXPECT_EQ(FaultPoints::Calls("SHGetFolderPathA"), 1);
}

struct MusicFolderFault {
    const char* faultPoint;
    const char* message;
};

// Runs each test once per failing step of the music folder lookup.
class MusicFolderFaultTest : public MainDialogFixture, public ::testing::WithParamInterface<MusicFolderFault> { };

TEST_P(MusicFolderFaultTest, FailedLookupIsReportedAndFallsBackToTheHomeFolder)
{
    const MusicFolderFault& fault = GetParam();
    // The chosen call fails with E_FAIL for the length of the test.
    ScopedFault armed(fault.faultPoint, E_FAIL);
    auto dialog = Start();
    ASSERT_EQ(m_seam.MessageBoxes().size(), 1u);
    EXPECT_EQ(m_seam.MessageBoxes()[0].text, fault.message);
    EXPECT_EQ(m_seam.MessageBoxes()[0].caption, "Error");
    EXPECT_EQ(m_seam.MessageBoxes()[0].buttons, MB_OK);
    // This error box is owned by the dialog window, unlike the box for the COM failure, which has
    // no owner.
    EXPECT_EQ(m_seam.MessageBoxes()[0].owner, dialog->m_hWnd);
    // The output falls back to the home folder with the default file name appended.
    EXPECT_EQ(std::string(dialog->m_outputPath), HomeFolder() + "tessaro.wma");
    EXPECT_EQ(StatusText(*dialog), "Output File: " + HomeFolder() + "tessaro.wma");
}

TEST_P(MusicFolderFaultTest, FailedLookupStillLetsTheStoredNameWin)
{
    m_application.WriteProfileString("Settings", "OutputName", "/data/joined.wma");
    ScopedFault armed(GetParam().faultPoint, E_FAIL);
    auto dialog = Start();
    // The failure is still reported once, but the stored output name is used all the same.
    EXPECT_EQ(m_seam.MessageTexts(), std::vector<std::string>{GetParam().message});
    EXPECT_EQ(std::string(dialog->m_outputPath), "/data/joined.wma");
}

// A failing LoadLibraryA or GetProcAddress leaves the function unreachable and both share one
// message, while the third case fails the lookup itself; each instance is named after its fault
// point, e.g.
// Faults/MusicFolderFaultTest.FailedLookupIsReportedAndFallsBackToTheHomeFolder/LoadLibraryA.
INSTANTIATE_TEST_SUITE_P(Faults, MusicFolderFaultTest,
                         ::testing::Values(MusicFolderFault{"LoadLibraryA", "Can not get SHGetFolderPathA!"},
                                           MusicFolderFault{"GetProcAddress", "Can not get SHGetFolderPathA!"},
                                           MusicFolderFault{"SHGetFolderPathA", "Can not get My Music directory!"}),
                         [](const auto& info) { return std::string(info.param.faultPoint); });

TEST_F(MainDialogStartTest, OverlongStoredOutputNameIsRefusedNotCut)
{
    // One separator, MAX_PATH letters and the extension: too long to hold, so it is reported and
    // the path from the music folder is used rather than a cut name.
    const std::string overlong = "/" + std::string(MAX_PATH, 'a') + ".wma";
    m_application.WriteProfileString("Settings", "OutputName", overlong.c_str());
    auto dialog = Start();
    EXPECT_EQ(m_seam.MessageTexts(),
              std::vector<std::string>{
                  "The output file name in the settings is not used: its path is longer than 4095 bytes."});
    EXPECT_EQ(std::string(dialog->m_outputPath), MusicOutputPath());
}

TEST_F(MainDialogStartTest, FrameRateComesFromTheStoredIndex)
{
    struct Case {
        int storedIndex;
        const char* storedRate; // null: none stored
        int index;
        double rate;
    };
    // An index outside 0 to 5, such as 7 or -1, falls back to 0 at 23.976; indexes 0 to 4 give
    // fixed rates and ignore a stored rate, so 2 with "99" is 25.0; only index 5 reads the stored
    // rate, giving 23.976 when none is stored, skipping leading spaces and trailing text so "
    // 59.94fps" gives 59.94, and giving 0.0 for "abc", "inf" and "-nan".
    const Case cases[] = {
        {7, nullptr, 0, 23.976}, {-1, nullptr, 0, 23.976},   {0, "50", 0, 23.976},  {1, nullptr, 1, 24.0},
        {2, "99", 2, 25.0},      {3, nullptr, 3, 29.97},     {4, nullptr, 4, 30.0}, {5, "12.5", 5, 12.5},
        {5, nullptr, 5, 23.976}, {5, " 59.94fps", 5, 59.94}, {5, "abc", 5, 0.0},    {5, "inf", 5, 0.0},
        {5, "-nan", 5, 0.0},
    };
    for (const Case& c : cases) {
        std::error_code ignored;
        // Removing the file in each case keeps a rate stored by an earlier case from reaching a
        // case that stores none.
        std::filesystem::remove(RegistryFilePath(), ignored);
        m_application.WriteProfileInt("Settings", "OutputFrameRateIndex", c.storedIndex);
        if (c.storedRate) {
            m_application.WriteProfileString("Settings", "OutputFrameRate", c.storedRate);
        }
        auto dialog = Start();
        EXPECT_EQ(dialog->m_frameRateIndex, c.index) << c.storedIndex << " " << (c.storedRate ? c.storedRate : "");
        EXPECT_DOUBLE_EQ(dialog->m_frameRate, c.rate) << c.storedIndex << " " << (c.storedRate ? c.storedRate : "");
    }
}

TEST_F(MainDialogStartTest, FailedComStartStopsStartUpWhereItIs)
{
    ScopedFault armed("CoInitialize", E_FAIL);
    // The failing COM start is reported in an unowned box and start-up stops there: no columns, an
    // empty status, the preview button still visible and no drops, while the system menu already
    // holds its two items, so it is built before the COM start.
    auto dialog = Start();
    ASSERT_EQ(m_seam.MessageBoxes().size(), 1u);
    EXPECT_EQ(m_seam.MessageBoxes()[0].text, "Could not initialize COM library.");
    EXPECT_EQ(m_seam.MessageBoxes()[0].caption, "Error");
    EXPECT_EQ(m_seam.MessageBoxes()[0].owner, nullptr);
    EXPECT_EQ(dialog->m_list.GetColumnCount(), 0);
    EXPECT_EQ(StatusText(*dialog), "");
    EXPECT_TRUE(dialog->GetDlgItem(IDC_PREVIEW)->GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(dialog->Widget()->acceptDrops());
    EXPECT_EQ(dialog->GetSystemMenu(FALSE)->GetMenuItemCount(), 2);
}

TEST_F(MainDialogStartTest, FailedVersionQueryIsReportedAndStartUpGoesOn)
{
    ScopedFault armed("GetVersionExA", E_FAIL);
    auto dialog = Start();
    // The text is matched as the program shows it; after the message, start-up goes on to set the
    // output path and both columns.
    EXPECT_EQ(m_seam.MessageTexts(), std::vector<std::string>{"Can get Windows Version"});
    EXPECT_EQ(m_seam.MessageBoxes()[0].caption, "Error");
    EXPECT_EQ(std::string(dialog->m_outputPath), MusicOutputPath());
    EXPECT_EQ(dialog->m_list.GetColumnCount(), 2);
}

TEST_F(MainDialogStartTest, DamagedSettingsFileStartsWithDefaultsAndIsKeptAside)
{
    // Writing a value first creates the settings file at RegistryFilePath, which the block below
    // then overwrites.
    m_application.WriteProfileInt("Settings", "OutputWidth", 640);
    {
        std::ofstream damaged(RegistryFilePath(), std::ios::trunc);
        damaged << "\x01\x02 this is not a settings file [[[\n";
    }
    auto dialog = Start();
    // The unreadable file gives defaults without any message, so the stored 640 is not seen.
    EXPECT_TRUE(m_seam.MessageBoxes().empty());
    EXPECT_EQ(dialog->m_outputWidth, 352);
    EXPECT_EQ(std::string(dialog->m_outputPath), MusicOutputPath());

    const std::filesystem::path hive(RegistryFilePath());
    bool backupKept = false;
    for (const auto& entry : std::filesystem::directory_iterator(hive.parent_path())) {
        const std::string name = entry.path().filename().string();
        // A starts-with test: rfind from position 0 only matches a name that begins with the file
        // name plus ".damaged-".
        if (name.rfind(hive.filename().string() + ".damaged-", 0) == 0) {
            std::ifstream backup(entry.path());
            std::string content((std::istreambuf_iterator<char>(backup)), std::istreambuf_iterator<char>());
            // The copy kept aside must still hold the unreadable content.
            backupKept = content.find("this is not a settings file") != std::string::npos;
        }
    }
    EXPECT_TRUE(backupKept);
}

TEST_F(MainDialogStartTest, ApplicationRunsTheMainDialogModallyAndEnds)
{
    // Runs while the modal dialog is shown: the dialog is the main window, its status shows the
    // default output file, and pressing Exit ends it.
    m_seam.OnModalDialog(IDD_MAIN_DIALOG, [this](CDialog& shown) {
        auto& dialog = static_cast<CMainDlg&>(shown);
        EXPECT_EQ(AfxGetMainWnd(), &dialog);
        EXPECT_EQ(StatusText(dialog), "Output File: " + MusicOutputPath());
        ScriptedUiSeam::PressButton(dialog, IDC_EXIT);
    });
    // InitInstance runs the main dialog to its end and then returns false.
    EXPECT_FALSE(m_application.InitInstance());
    ASSERT_EQ(m_seam.ModalDialogs().size(), 1u);
    EXPECT_EQ(m_seam.ModalDialogs()[0].caption, "Tessaro");
    EXPECT_EQ(m_seam.ModalDialogs()[0].outcome, ScriptedUiSeam::ModalOutcome::Scripted);
    EXPECT_EQ(m_seam.ModalDialogs()[0].result, IDCANCEL);
    // Once the dialog has ended, the main window is reset to null.
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    EXPECT_TRUE(m_seam.MessageBoxes().empty());
}

} // namespace
