// Files whose names are any bytes the file system takes: added through the Open dialog, a drop
// and the command line, probed and joined under those bytes, and shown with what is not text
// as \xHH, never dropped.
#include "tests/src/ui/main/ItemsFixture.h"

#include "platform/system/TextConversion.h"
#include "platform/ui/CommandLineDrop.h"
#include "src/res/ResourceIds.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TempFolder.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QUrl>

#include <cstring>
#include <filesystem>

namespace {

// One odd file name: its raw bytes, how the list must show them, and a tone frequency of its own
// so the joined output can tell the items apart.
struct NameCase {
    const char* what;
    std::string name;
    std::string row;
    double frequency;
};

// Valid UTF-8 is shown as it is, spaces stay, and every other non-text byte, the newline included,
// becomes \xHH.
const NameCase kNames[] = {
    {"Latin-1 byte", "caf\xE9.wav", "caf\\xE9.wav", 330.0},
    {"lone continuation byte",
     "a\x80"
     "b.wav",
     "a\\x80b.wav", 440.0},
    {"truncated sequence", "x\xE2\x82.wav", "x\\xE2\\x82.wav", 550.0},
    {"valid UTF-8",
     "Gr\xC3\xBC\xC3\x9F"
     "e.wav",
     "Gr\xC3\xBC\xC3\x9F"
     "e.wav",
     660.0},
    {"newline and space", "two\nlines and space.wav", "two\\x0Alines and space.wav", 770.0},
};
constexpr double kSeconds = 0.5;

class ItemNamesTest : public ItemsFixture {
protected:
    void TearDown() override
    {
        // The command-line file list is emptied before the dialog goes, so a later test does not
        // inherit these names.
        SetCommandLineFiles({});
        ItemsFixture::TearDown();
    }

    static const std::string& Folder()
    {
        // The five tone files are written once, on the first call, into a folder kept for the
        // whole program; later calls return the same path.
        static TempFolder folder;
        static const std::string made = [] {
            for (const NameCase& c : kNames) {
                MakeToneFile(folder.File(c.name), {ToneKind::Wav, c.frequency, kSeconds, 44100, 2});
            }
            return folder.Path().string();
        }();
        return made;
    }

    static std::vector<std::string> Paths()
    {
        std::vector<std::string> paths;
        for (const NameCase& c : kNames) {
            paths.push_back(Folder() + "/" + c.name);
        }
        return paths;
    }

    // What a file manager drops: file: URLs with each byte of the name percent-escaped.
    void DropOnDialog(const std::vector<std::string>& paths)
    {
        QList<QUrl> urls;
        for (const std::string& path : paths) {
            // toPercentEncoding("/") escapes every byte outside the unreserved set except '/', so
            // non-text bytes reach the dialog as %HH escapes that it must decode back to the same
            // bytes.
            urls.push_back(QUrl::fromEncoded("file://" + QByteArray::fromStdString(path).toPercentEncoding("/")));
        }
        QMimeData data;
        data.setUrls(urls);
        // The enter event goes first, as in a real drag, and then the drop.
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_dialog->Widget(), &enter);
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_dialog->Widget(), &drop);
        // Messages posted while the drop was handled are delivered here, so the checks that follow
        // see the items they add.
        ScriptedUiSeam::DeliverPostedMessages();
    }

    // Files named relative to the working folder, as a shell passes them to the program.
    void OpenFromCommandLine()
    {
        std::vector<std::string> names;
        for (const NameCase& c : kNames) {
            names.push_back(c.name);
        }
        // The names are recorded while the folder is current, and the old working folder is
        // restored before the drop. Full paths can therefore appear only if the relative names
        // were resolved when they were recorded.
        const std::filesystem::path before = std::filesystem::current_path();
        std::filesystem::current_path(Folder());
        SetCommandLineFiles(names);
        std::filesystem::current_path(before);
        DropCommandLineFiles(*m_dialog);
        ScriptedUiSeam::DeliverPostedMessages();
    }

    void ExpectEveryNameAdded()
    {
        EXPECT_EQ(m_seam.MessageTexts(), std::vector<std::string>{});
        const std::vector<std::string> paths = Paths();
        ASSERT_EQ(m_dialog->m_items.Count(), static_cast<int>(paths.size()));
        ASSERT_EQ(m_dialog->m_list.GetItemCount(), static_cast<int>(paths.size()));
        for (std::size_t i = 0; i < paths.size(); ++i) {
            SCOPED_TRACE(kNames[i].what);
            const int row = static_cast<int>(i);
            EXPECT_EQ(std::string(m_dialog->m_items[i].path), paths[i]);
            // Each tone lasts kSeconds, so the measured duration must equal kSeconds *
            // kUnitsPerSecond exactly.
            EXPECT_EQ(m_dialog->m_items[i].duration, static_cast<REFERENCE_TIME>(kSeconds * kUnitsPerSecond));
            EXPECT_EQ(m_dialog->m_list.GetItemText(row, 0), kNames[i].row);
            // The tooltip starts with the path in display form followed by a line break.
            EXPECT_TRUE(m_dialog->m_list.GetItemTip(row).starts_with(DisplayText(paths[i]) + "\n"))
                << m_dialog->m_list.GetItemTip(row);
        }
    }

    void Clear()
    {
        m_dialog->m_items.Clear();
        m_dialog->RefreshItemList();
        // Records are cleared too, so the next way in is checked only for messages of its own.
        m_seam.ClearRecords();
    }
};

TEST_F(ItemNamesTest, EveryWayInAddsTheFilesUnderTheirOwnBytes)
{
    {
        SCOPED_TRACE("Open dialog");
        ChooseAndAdd(Paths());
        ExpectEveryNameAdded();
    }
    Clear();
    {
        SCOPED_TRACE("drop");
        DropOnDialog(Paths());
        ExpectEveryNameAdded();
    }
    Clear();
    {
        SCOPED_TRACE("command line");
        OpenFromCommandLine();
        ExpectEveryNameAdded();
    }
}

TEST_F(ItemNamesTest, JoinReadsEveryNameAndWritesAnyName)
{
    DropOnDialog(Paths());
    ASSERT_EQ(m_dialog->m_items.Count(), static_cast<int>(std::size(kNames)));
    TempFolder outputFolder;
    // The status line shows the name whole, its '&' too.
    const std::string output = outputFolder.File("joined \xFF & more.wma");
    std::strcpy(m_dialog->m_outputPath, output.c_str());
    Press(IDC_JOIN);
    ASSERT_TRUE(ScriptedUiSeam::PumpUntil([this] { return m_dialog->m_jobRunning == 0; }, 60000));
    EXPECT_EQ(m_seam.MessageTexts(), std::vector<std::string>{});
    // StatusText returns the raw bytes, while the label shows DisplayText of them.
    EXPECT_EQ(StatusText(*m_dialog), "Done. Output File: " + output);
    auto* status = qobject_cast<QLabel*>(m_dialog->GetDlgItem(IDC_STATUS)->Widget());
    ASSERT_TRUE(status);
    EXPECT_EQ(status->text().toStdString(), "Done. Output File: " + DisplayText(output));

    const auto samples = DecodeToPcm(output, 44100, 2);
    // Five items of 0.5 s each make about 2.5 s of stereo at 44100 Hz.
    ASSERT_NEAR(static_cast<double>(samples.size()) / 2 / 44100, kSeconds * std::size(kNames), 2 * 2048.0 / 44100);
    std::vector<double> frequencies;
    for (const NameCase& c : kNames) {
        frequencies.push_back(c.frequency);
    }
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
        SCOPED_TRACE(kNames[i].what);
        // Each window is 4410 frames (0.1 s) long and starts 0.4 of the way into its item's half
        // second. For i = 2 that is frame 2.4 * 0.5 * 44100 = 52920, sample 105840. The loudest of
        // the five frequencies there must be item i's.
        const auto middle = static_cast<std::size_t>((static_cast<double>(i) + 0.4) * kSeconds * 44100);
        EXPECT_EQ(DominantTone(samples.data() + middle * 2, 4410, 2, 44100, frequencies), static_cast<int>(i));
    }
}

TEST_F(ItemNamesTest, AMessageShowsAFileNameOnOneLine)
{
    TempFolder folder;
    // A text file with a newline and a control byte in its name; both messages must spell these
    // bytes as \x0A and \x01.
    const std::string broken = MakeTextFile(folder.File("not\nsound\x01.mp3"), "not a sound");
    const std::string shown = folder.File("not\\x0Asound\\x01.mp3");
    DropOnDialog({broken});
    EXPECT_EQ(m_seam.MessageTexts(),
              (std::vector<std::string>{"Cannot open " + shown +
                                            ". You need to install appropriate decoders.\nOr the file is corrupt.",
                                        "Can not get the duration of " + shown}));
    // Playing an item whose file has gone names it the same way.
    m_seam.ClearRecords();
    Fill(1);
    // The path with a carriage return and line feed is never created, so ID_PLAY_ITEMS reports it
    // missing, with both bytes escaped.
    m_dialog->m_items[0].SetPath(folder.File("gone\r\n.mp3").c_str());
    Select({0});
    m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(ID_PLAY_ITEMS, BN_CLICKED), 0);
    EXPECT_EQ(m_seam.MessageTexts(), std::vector<std::string>{folder.File("gone\\x0D\\x0A.mp3") + " does not exist!"});
}

} // namespace
