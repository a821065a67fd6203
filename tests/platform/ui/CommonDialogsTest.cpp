// Message boxes, Open and Save dialogs and outside programs reach the user only through the
// seam: the scripted seam records them in order and answers; the results take the forms the
// program reads (the Open dialog's buffer, the shell's return codes).
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Shell.h"
#include "tests/support/ScriptedUiSeam.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Each box is recorded with its caption, its button and icon bits split apart, whether a scripted
// answer was used, and a sequence number. AfxMessageBox takes the application name as caption, and
// a null caption is recorded as "Error".
TEST(ScriptedUiSeamTest, RecordsBoxesInOrderAndAnswersFromTheScript)
{
    ScriptedUiSeam seam;
    seam.AnswerMessageBox(IDYES);
    EXPECT_EQ(MessageBoxA(nullptr, "out.wma exists. Do you want to replace it?", "Warning", MB_YESNO | MB_ICONWARNING),
              IDYES);
    EXPECT_EQ(AfxMessageBox("Please select items!"), IDOK);
    EXPECT_EQ(MessageBoxA(nullptr, "Could not initialize COM library.", nullptr, MB_OK | MB_ICONERROR), IDOK);
    // Unscripted questions get the answer that changes nothing.
    EXPECT_EQ(MessageBoxA(nullptr, "Replace?", "Warning", MB_YESNO), IDNO);

    const auto& boxes = seam.MessageBoxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].caption, "Warning");
    EXPECT_EQ(boxes[0].buttons, MB_YESNO);
    EXPECT_EQ(boxes[0].icon, MB_ICONWARNING);
    EXPECT_TRUE(boxes[0].scripted);
    EXPECT_EQ(boxes[1].caption, "test_ui"); // the program file's base name
    EXPECT_EQ(boxes[1].buttons, MB_OK);
    EXPECT_EQ(boxes[2].caption, "Error");
    EXPECT_EQ(boxes[2].icon, MB_ICONERROR);
    EXPECT_FALSE(boxes[3].scripted);
    EXPECT_LT(boxes[0].sequence, boxes[3].sequence);
    // The one scripted answer was taken by the first box, so nothing is left over.
    EXPECT_EQ(seam.UnusedScript(), 0u);
}

// A newer seam takes over while it lives, and the earlier one is active again once it ends; each
// records only the boxes shown while it was active.
TEST(ScriptedUiSeamTest, SeamsNestAndRestoreTheOneBefore)
{
    ScriptedUiSeam outer;
    {
        ScriptedUiSeam inner;
        AfxMessageBox("inner");
        EXPECT_EQ(inner.MessageTexts(), std::vector<std::string>{"inner"});
    }
    AfxMessageBox("outer");
    EXPECT_EQ(outer.MessageTexts(), std::vector<std::string>{"outer"});
}

// One form of Open dialog result per case; fileOffset is the expected nFileOffset, the index at
// which the first file name begins within the buffer.
struct OpenCase {
    const char* name;
    std::vector<std::string> chosen;
    std::string buffer; // the whole used part of the buffer, terminators included
    WORD fileOffset;
};

class OpenDialogBufferTest : public ::testing::TestWithParam<OpenCase> { };

TEST_P(OpenDialogBufferTest, ResultTakesTheFormTheCallerReads)
{
    const OpenCase& c = GetParam();
    ScriptedUiSeam seam;
    seam.ChooseFiles(c.chosen);
    // Filling with 'x' after a leading terminator makes the comparison see only what the dialog
    // wrote; stray zeros cannot pass for terminators.
    std::vector<char> file(260000, 'x');
    file[0] = '\0';
    OPENFILENAMEA request{};
    request.lStructSize = 76;
    request.lpstrFilter = "Any Files (*.*)\0*.*\0";
    request.nFilterIndex = 1;
    request.lpstrFile = file.data();
    request.nMaxFile = static_cast<DWORD>(file.size());
    request.lpstrInitialDir = "/music/";
    request.lpstrTitle = "Select media Files...";
    request.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_ALLOWMULTISELECT | OFN_READONLY;

    ASSERT_TRUE(GetOpenFileNameA(&request));
    // One file gives its full path; several give the folder, then each name, each terminated, with
    // an extra terminator at the end. At the root the folder is "/", so names start at offset 2.
    EXPECT_EQ(std::string(file.data(), c.buffer.size()), c.buffer);
    EXPECT_EQ(request.nFileOffset, c.fileOffset);
    // The caller tells the forms apart by the first string's length.
    EXPECT_EQ(std::strlen(file.data()) == static_cast<std::size_t>(c.fileOffset - 1), c.chosen.size() > 1);

    ASSERT_EQ(seam.FileDialogs().size(), 1u);
    // The seam records the request as parsed: the double-terminated filter string is split into
    // name and pattern pairs, and the initial folder and the flags pass through unchanged.
    const FileDialogRequest& shown = seam.FileDialogs()[0].request;
    EXPECT_EQ(shown.kind, FileDialogKind::Open);
    EXPECT_EQ(shown.title, "Select media Files...");
    ASSERT_EQ(shown.filters.size(), 1u);
    EXPECT_EQ(shown.filters[0].first, "Any Files (*.*)");
    EXPECT_EQ(shown.filters[0].second, "*.*");
    EXPECT_EQ(shown.initialFolder, "/music/");
    EXPECT_EQ(shown.flags, request.Flags);
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Forms, OpenDialogBufferTest,
    ::testing::Values(OpenCase{"single", {"/music/a.mp3"}, "/music/a.mp3\0"s, 7},
                      OpenCase{"several", {"/music/a.mp3", "/music/b c.ogg"}, "/music\0a.mp3\0b c.ogg\0\0"s, 7},
                      OpenCase{"root", {"/a.mp3", "/b.mp3", "/c"}, "/\0a.mp3\0b.mp3\0c\0\0"s, 2},
                      OpenCase{"single at root", {"/a.mp3"}, "/a.mp3\0"s, 1}),
    [](const auto& info) {
        // Test names cannot contain spaces, so "single at root" becomes single_at_root.
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// A cancel returns FALSE with CommDlgExtendedError 0, which tells it apart from a failure. A path
// longer than the 16-byte buffer fails with FNERR_BUFFERTOOSMALL. A path that fits fills
// lpstrFile, puts the name part in lpstrFileTitle and sets nFileExtension to the index after the
// dot: "wma" starts at 8 in "/m/song.wma".
TEST(CommonDialogsTest, CancelAndTooSmallBufferFailWithTheirReasons)
{
    ScriptedUiSeam seam;
    char file[16] = "*.*";
    char title[16] = {};
    OPENFILENAMEA request{};
    request.lpstrFile = file;
    request.nMaxFile = sizeof file;
    request.lpstrFileTitle = title;
    request.nMaxFileTitle = sizeof title;
    request.lpstrFilter = "Windows Media Audio file(*.wma)\0*.wma\0";
    request.Flags = OFN_HIDEREADONLY;

    seam.CancelFileDialog();
    EXPECT_FALSE(GetSaveFileNameA(&request));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(seam.FileDialogs()[0].request.kind, FileDialogKind::Save);
    EXPECT_EQ(seam.FileDialogs()[0].request.initialName, "") << "a pattern is not a name";

    seam.ChooseFiles({"/a/very/long/folder/name/song.wma"});
    EXPECT_FALSE(GetSaveFileNameA(&request));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);

    seam.ChooseFiles({"/m/song.wma"});
    ASSERT_TRUE(GetSaveFileNameA(&request));
    EXPECT_STREQ(file, "/m/song.wma");
    EXPECT_STREQ(title, "song.wma");
    EXPECT_EQ(request.nFileExtension, 8);
}

// WinExec splits its command line as recorded: quoted parts stay whole and \" becomes a quote.
// Success follows the Win32 convention, above 31 for WinExec and above 32 for ShellExecuteA. The
// missing document returns SE_ERR_FNF and is not recorded, which leaves three entries.
TEST(ShellTest, ProgramsAndDocumentsAreRecordedInsteadOfStarted)
{
    ScriptedUiSeam seam;
    TempFolder folder;
    const std::string song = folder.File("song.mp3");
    std::ofstream(song) << "x";

    EXPECT_GT(WinExec("\"/opt/my player/play\" -q \"a b\" c\\\"d", SW_SHOW), 31u);
    EXPECT_GT(
        reinterpret_cast<std::intptr_t>(ShellExecuteA(nullptr, "open", song.c_str(), nullptr, nullptr, SW_SHOWNORMAL)),
        32);
    EXPECT_GT(reinterpret_cast<std::intptr_t>(
                  ShellExecuteA(nullptr, "open", "https://example.org/", nullptr, nullptr, SW_SHOWNORMAL)),
              32);
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(
                  ShellExecuteA(nullptr, "open", folder.File("none").c_str(), nullptr, nullptr, SW_SHOWNORMAL)),
              SE_ERR_FNF);

    const auto& programs = seam.Programs();
    ASSERT_EQ(programs.size(), 3u);
    EXPECT_FALSE(programs[0].document);
    EXPECT_EQ(programs[0].target, "/opt/my player/play");
    EXPECT_EQ(programs[0].arguments, (std::vector<std::string>{"-q", "a b", "c\"d"}));
    EXPECT_TRUE(programs[1].document);
    EXPECT_EQ(programs[1].target, song);
    EXPECT_EQ(programs[2].target, "https://example.org/");

    // With starting turned off, WinExec reports ERROR_FILE_NOT_FOUND; WinHelpA with HELP_QUIT
    // still returns TRUE.
    seam.SetProgramsStart(false);
    EXPECT_EQ(WinExec("player file", SW_SHOW), static_cast<UINT>(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(WinHelpA(nullptr, "Tessaro.hlp", HELP_QUIT, 0));
}

} // namespace
