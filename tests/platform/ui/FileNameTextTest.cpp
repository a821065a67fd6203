// File names between the program's bytes and Qt: what the user sees, what comes back from a
// drop, a file dialog or an edited text, all byte for byte.
#include "platform/ui/FileNameText.h"

#include "platform/ui/CListCtrl.h"
#include "tests/platform/ui/ProbeDialog.h"
#include "tests/support/ScriptedUiSeam.h"
#include "tests/support/TempFolder.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

struct NameCase {
    const char* what;
    std::string name;
    std::string shownOnOneLine;
};

const NameCase kNames[] = {
    {"Latin-1 byte", "caf\xE9.wav", "caf\\xE9.wav"},
    {"lone continuation byte",
     "a\x80"
     "b.wav",
     "a\\x80b.wav"},
    {"truncated sequence", "x\xE2\x82.wav", "x\\xE2\\x82.wav"},
    {"valid UTF-8",
     "Gr\xC3\xBC\xC3\x9F"
     "e.wav",
     "Gr\xC3\xBC\xC3\x9F"
     "e.wav"},
    {"newline and space", "two\nlines and space.wav", "two\\x0Alines and space.wav"},
    {"percent and hash", "100% #1.wav", "100% #1.wav"},
};

// A folder whose own name is not UTF-8 either, so every component must be found again.
class FileNameTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_odd = m_folder.File("sound\xFF");
        std::filesystem::create_directory(m_odd);
        for (const NameCase& c : kNames) {
            std::ofstream(m_odd + "/" + c.name) << "x";
        }
    }

    TempFolder m_folder;
    std::string m_odd;
};

TEST_F(FileNameTextTest, FileDialogAnswersDropsAndUrlsGiveTheFilesBytes)
{
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(c.what);
        const std::string path = m_odd + "/" + c.name;
        // What Qt's dialog returns for it: the name decoded, bad bytes as U+FFFD.
        EXPECT_EQ(FileSystemPathOf(QFile::decodeName(QByteArray::fromStdString(path))), path);
        // Typed into the dialog as the program shows it.
        EXPECT_EQ(FileSystemPathOf(QString::fromStdString(DisplayText(path))), path);
        // What a file manager drops: a file: URL with each byte percent-escaped.
        const QByteArray dropped = "file://" + QByteArray::fromStdString(path).toPercentEncoding("/");
        EXPECT_EQ(LocalFileOf(QUrl::fromEncoded(dropped)), path);
        EXPECT_EQ(LocalFileOf(FileUrlOf(path)), path);
    }
    // A new name typed in a Save dialog, inside a folder that is not UTF-8.
    EXPECT_EQ(FileSystemPathOf(QFile::decodeName(QByteArray::fromStdString(m_odd)) + "/new.wma"), m_odd + "/new.wma");
    EXPECT_EQ(FileSystemPathOf(QString::fromStdString(DisplayText(m_odd + "/new\xE9.wma"))), m_odd + "/new\xE9.wma");
    // Text that only looks like an escape stays text where the bytes would name nothing.
    EXPECT_EQ(FileSystemPathOf(QStringLiteral("/no/such/folder/caf\\xE9.wav")), "/no/such/folder/caf\\xE9.wav");
    // Two names Qt shows alike: which one was meant cannot be known, so neither is guessed.
    std::ofstream(m_odd + "/twin\xE8.wav") << "x";
    std::ofstream(m_odd + "/twin\xE9.wav") << "x";
    const std::string twin = FileSystemPathOf(QFile::decodeName(QByteArray::fromStdString(m_odd + "/twin\xE9.wav")));
    EXPECT_TRUE(twin.starts_with(m_odd + "/twin")) << twin;
    EXPECT_NE(twin, m_odd + "/twin\xE9.wav");
    EXPECT_NE(twin, m_odd + "/twin\xE8.wav");

    EXPECT_EQ(LocalFileOf(QUrl("file://server/share/a.wav")), "//server/share/a.wav");
    EXPECT_EQ(LocalFileOf(QUrl("https://example.org/a.wav")), "");
}

TEST(FileNameText, PathsAreMadeAbsoluteAndCleanOnTheirBytes)
{
    const std::string current = std::filesystem::current_path().string();
    struct Case {
        std::string path;
        std::string absolute;
    };
    const Case cases[] = {
        {"caf\xE9.wav", current + "/caf\xE9.wav"},
        {"./a\x80/../b\nc.wav", current + "/b\nc.wav"},
        {"/x//y/./z/", "/x/y/z"},
        {"/../..", "/"},
        {"/m\xFF/../n", "/n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.path));
        EXPECT_EQ(AbsolutePathOf(c.path), c.absolute);
    }
    EXPECT_EQ(DialogFolderOf("/music/caf\xE9/live"), QStringLiteral("/music"));
    EXPECT_EQ(DialogFolderOf("/caf\xE9"), QStringLiteral("/"));
    EXPECT_EQ(DialogFolderOf("/music/Gr\xC3\xBC\xC3\x9F"
                             "e"),
              QString::fromUtf8("/music/Gr\xC3\xBC\xC3\x9F"
                                "e"));
}

class ShownNamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallProbeResources();
        ASSERT_TRUE(m_dialog.Create());
    }

    ScriptedUiSeam m_seam;
    ProbeDialog m_dialog;
};

TEST_F(ShownNamesTest, ControlsShowUndecodableBytesEscapedAndGiveTheBytesBack)
{
    CWnd* edit = m_dialog.GetDlgItem(kNumberEdit);
    auto* line = qobject_cast<QLineEdit*>(edit->Widget());
    ASSERT_TRUE(line);
    auto* label = qobject_cast<QLabel*>(m_dialog.GetDlgItem(kLabel)->Widget());
    ASSERT_TRUE(label);
    m_dialog.m_list.InsertColumn(0, "Name", LVCFMT_LEFT, 100);
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(c.what);
        const std::string path = "/music/" + c.name;
        edit->SetWindowTextA(path.c_str());
        EXPECT_EQ(line->text().toStdString(), DisplayText(path));
        std::string back;
        edit->GetWindowText(back);
        EXPECT_EQ(back, path);
        m_dialog.GetDlgItem(kLabel)->SetWindowTextA(path.c_str());
        EXPECT_EQ(label->text().toStdString(), DisplayText(path));

        m_dialog.m_list.DeleteAllItems();
        const int row = m_dialog.m_list.InsertItem(0, c.name.c_str());
        m_dialog.m_list.SetItemTip(row, path.c_str());
        EXPECT_EQ(m_dialog.m_list.GetItemText(row, 0), c.shownOnOneLine);
        EXPECT_EQ(m_dialog.m_list.GetItemTip(row), DisplayText(path));
    }
    // A name edited by hand: what is typed as \xHH of a byte past ASCII is that byte.
    edit->SetWindowTextA("/music/caf\xE9.wav");
    line->setText(QStringLiteral("/music/caf\\xE9 (live) \\x41.wav"));
    std::string edited;
    edit->GetWindowText(edited);
    EXPECT_EQ(edited, "/music/caf\xE9 (live) \\x41.wav");
}

} // namespace
