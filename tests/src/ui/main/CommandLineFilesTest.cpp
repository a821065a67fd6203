// Files named on Tessaro's command line: the main window adds them at start exactly as it adds
// the same files dropped on it, broken ones reported the same way, and each file it did not add
// named on standard error in one line (a drop says nothing there).
#include "tests/src/ui/main/ItemsFixture.h"

#include "platform/ui/CommandLineDrop.h"
#include "platform/ui/DropFiles.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

class CommandLineFilesTest : public ItemsFixture {
protected:
    // The program's own lines of what went to standard error; the test program lets the media
    // libraries' lines through, which the real program keeps quiet.
    std::string ProgramLines(const std::string& errors) const
    {
        const std::string prefix = std::string(m_application.m_pszAppName) + ": ";
        std::string lines;
        std::size_t start = 0;
        while (start < errors.size()) {
            const std::size_t end = std::min(errors.find('\n', start), errors.size());
            if (errors.compare(start, prefix.size(), prefix) == 0) {
                lines += errors.substr(start, end - start) + "\n";
            }
            start = end + 1;
        }
        return lines;
    }

    void TearDown() override
    {
        SetCommandLineFiles({});
        m_application.m_pMainWnd = nullptr;
        ItemsFixture::TearDown();
    }

    // What the window shows after it took `files`: its rows and the messages it raised.
    struct Result {
        std::vector<std::string> paths;
        std::vector<std::string> rows;
        std::vector<Shown> messages;
    };
    Result ResultOf(InspectableMainDlg& dialog, std::size_t messagesBefore) const
    {
        Result result;
        for (int i = 0; i < dialog.m_items.Count(); ++i) {
            result.paths.push_back(dialog.m_items[i].path);
        }
        for (int row = 0; row < dialog.m_list.GetItemCount(); ++row) {
            result.rows.push_back(std::string(dialog.m_list.GetItemText(row, 0)) + "|" +
                                  std::string(dialog.m_list.GetItemText(row, 1)));
        }
        const std::vector<Shown> all = Messages();
        result.messages.assign(all.begin() + static_cast<std::ptrdiff_t>(messagesBefore), all.end());
        return result;
    }
};

TEST_F(CommandLineFilesTest, FilesOnTheCommandLineAreAddedAsADropAddsThem)
{
    const ItemsMedia& media = Media();
    const std::vector<std::string> files{media.mp3, media.broken, media.folderTwo + "/gone.wav", media.subFolder,
                                         media.wave29};
    HDROP__ drop{files, false};
    testing::internal::CaptureStderr();
    m_dialog->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(&drop), 0);
    EXPECT_EQ(ProgramLines(testing::internal::GetCapturedStderr()), "");
    const Result dropped = ResultOf(*m_dialog, 0);
    ASSERT_EQ(dropped.paths, (std::vector<std::string>{media.mp3, media.wave29}));
    ASSERT_EQ(dropped.messages.size(), 2u);
    m_dialog->DestroyWindow();

    // The first path relative to the working folder, as a shell passes it.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(media.folderTwo);
    std::vector<std::string> named = files;
    named[0] = std::filesystem::path(media.mp3).filename().string();
    SetCommandLineFiles(named);
    std::filesystem::current_path(before);

    const std::size_t messagesBefore = Messages().size();
    auto started = std::make_unique<InspectableMainDlg>();
    m_application.m_pMainWnd = started.get();
    ASSERT_TRUE(started->Create());
    // Queued like a drop: nothing is added before the window has had its first turn.
    EXPECT_EQ(started->m_items.Count(), 0);
    testing::internal::CaptureStderr();
    ScriptedUiSeam::DeliverPostedMessages();
    const std::string program = m_application.m_pszAppName;
    EXPECT_EQ(ProgramLines(testing::internal::GetCapturedStderr()),
              program + ": " + media.folderTwo + "/gone.wav: no such file; not added\n" + program + ": " +
                  media.subFolder + ": is a folder; not added\n" + program + ": " + media.broken +
                  ": can not get its duration; not added\n");
    const Result opened = ResultOf(*started, messagesBefore);
    EXPECT_EQ(opened.paths, dropped.paths);
    EXPECT_EQ(opened.rows, dropped.rows);
    EXPECT_EQ(opened.messages, dropped.messages);

    // Only once: a later window of the program gets nothing.
    auto later = std::make_unique<InspectableMainDlg>();
    m_application.m_pMainWnd = later.get();
    ASSERT_TRUE(later->Create());
    ScriptedUiSeam::DeliverPostedMessages();
    EXPECT_EQ(later->m_items.Count(), 0);
    later->DestroyWindow();
    started->DestroyWindow();
}

} // namespace
