// The commands on single items as a user meets them: a double click plays the selected files
// in the desktop's player, a click draws the first frame on the thumbnail surface, and the
// hidden change command edits one item (its file measured again when it changes).
#include "tests/src/ui/main/ItemsFixture.h"

#include "platform/media/MediaErrors.h"
#include "platform/ui/CComboBox.h"
#include "src/res/ItemPropertyTemplate.h"
#include "src/res/ResourceIds.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TempFolder.h"

#include <QImage>
#include <QWidget>

#include <cstring>
#include <string>

namespace {

// A video whose first half second is pure red and the rest pure blue, and a sound-only file.
struct ThumbnailMedia {
    std::string video;
    std::string sound;
};

// Builds the two files on the first call only. The static lambda runs once, ffmpeg joins half a
// second of red and half a second of blue at 10 frames a second, and every later call returns the
// same paths from a folder kept for the whole program.
const ThumbnailMedia& Pictures()
{
    static TempFolder folder;
    static const ThumbnailMedia media = [] {
        ThumbnailMedia made;
        made.video = folder.File("red then blue.mp4");
        // A failed ffmpeg run is reported but does not stop the lambda; the thumbnail test then
        // fails on its own checks.
        EXPECT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "color=c=red:s=64x48:r=10:d=0.5", "-f", "lavfi", "-i",
                               "color=c=blue:s=64x48:r=10:d=0.5", "-filter_complex", "[0][1]concat=n=2:v=1", "-pix_fmt",
                               "yuv420p", "-c:v", "mpeg4", "-q:v", "2", made.video}));
        made.sound = MakeToneFile(folder.File("sound.wav"), {ToneKind::Wav, 440.0, 0.5});
        return made;
    }();
    return media;
}

class ItemCommandsTest : public ItemsFixture {
protected:
    void SetUp() override
    {
        ItemsFixture::SetUp();
        // Records left over from starting the dialog are dropped, so each test counts only the
        // boxes, launches and dialogs its own steps produce.
        m_seam.ClearRecords();
    }

    void Notify(UINT code)
    {
        NMITEMACTIVATE notice{};
        notice.hdr = {m_dialog->m_list.GetSafeHwnd(), static_cast<UINT_PTR>(IDC_ITEM_LIST), code};
        // The notice is sent through WM_NOTIFY as the list would send it, but with iItem -1, so no
        // row comes with it; what the tests check follows the selection made beforehand with
        // Select.
        notice.iItem = -1;
        m_dialog->SendMessage(WM_NOTIFY, IDC_ITEM_LIST, reinterpret_cast<LPARAM>(&notice));
    }
    void SetItems(const std::vector<std::string>& paths)
    {
        // Each path gets a duration of exactly one second set by hand, so no file is measured; a
        // path SetPath refuses ends the test there.
        m_dialog->m_items.Clear();
        for (const std::string& path : paths) {
            MediaItem& item = *m_dialog->m_items.Append({});
            ASSERT_TRUE(item.SetPath(path.c_str()));
            item.duration = kUnitsPerSecond;
        }
        m_dialog->RefreshItemList();
    }
    std::vector<std::string> Opened() const
    {
        std::vector<std::string> targets;
        for (const auto& program : m_seam.Programs()) {
            // Every launch the seam recorded must have been opened as a document; the targets come
            // back in launch order, which the double-click test compares to list order.
            EXPECT_TRUE(program.document);
            targets.push_back(program.target);
        }
        return targets;
    }
    const MediaItem& Item(int i) const { return m_dialog->m_items[i]; }
    // Column 1 holds the duration the list shows, in whole seconds: an item of 1.5 s reads "1".
    std::string RowDuration(int row) const { return m_dialog->m_list.GetItemText(row, 1); }

    // Opens the change dialog, lets `edit` work on it, and presses OK (and Cancel when OK did
    // not close it).
    void ChangeItem(std::function<void(CDialog&)> edit)
    {
        // The handler is registered before Press because Press blocks inside the modal dialog.
        // Pressing Cancel after a refused OK ends the modal loop, so Press always returns.
        m_seam.OnModalDialog(IDD_ITEM_PROPERTY, [edit](CDialog& shown) {
            edit(shown);
            ScriptedUiSeam::PressButton(shown, IDOK);
            if (!shown.IsModalEnded()) {
                ScriptedUiSeam::PressButton(shown, IDCANCEL);
            }
        });
        Press(IDC_CHANGE_ITEM);
    }
    INT_PTR LastDialogResult() const
    {
        // -100 matches no dialog result, so a test that expects IDOK fails when no dialog was
        // shown at all.
        return m_seam.ModalDialogs().empty() ? -100 : m_seam.ModalDialogs().back().result;
    }
};

TEST_F(ItemCommandsTest, DoubleClickOpensEachSelectedFileInListOrderAndStopsAtAMissingOne)
{
    const ItemsMedia& media = Media();
    const std::string missing = media.folderOne + "/gone.wav";
    // Rows 0, 2 and 3 are existing files; row 1 is a path in folderOne that was never created.
    SetItems({media.wave29, missing, media.mp3, media.wave05});

    Select({0, 2, 3});
    Notify(NM_DBLCLK);
    // The path with a blank reaches the opener whole.
    EXPECT_EQ(Opened(), (std::vector<std::string>{media.wave29, media.mp3, media.wave05}));
    EXPECT_TRUE(Messages().empty());

    m_seam.ClearRecords();
    // With row 1 in the selection the opener stops there: row 0 is launched, the MP3 after it is
    // not, and one error box with no owner window names the missing path.
    Select({0, 1, 2});
    Notify(NM_DBLCLK);
    EXPECT_EQ(Opened(), (std::vector<std::string>{media.wave29}));
    ASSERT_EQ(Messages(), (std::vector<Shown>{{missing + " does not exist!", "Error"}}));
    EXPECT_EQ(m_seam.MessageBoxes()[0].owner, nullptr);
}

TEST_F(ItemCommandsTest, DoubleClickWithoutSelectionAsksForOne)
{
    Notify(NM_DBLCLK); // an empty list: nothing at all
    EXPECT_TRUE(Messages().empty());

    // With an item but no selection the user is asked, under the application's caption, and
    // nothing is launched.
    SetItems({Media().wave29});
    Select({});
    Notify(NM_DBLCLK);
    EXPECT_EQ(Messages(), (std::vector<Shown>{{"Please select items!", AppCaption()}}));
    EXPECT_TRUE(m_seam.Programs().empty());
}

TEST_F(ItemCommandsTest, ClickDrawsTheFirstFrameOfTheFirstSelectedItem)
{
    const ThumbnailMedia& media = Pictures();
    // Row 0 holds the sound-only file and row 1 the video.
    SetItems({media.sound, media.video});
    ThumbnailView& view = *m_dialog->m_thumbnail;
    ASSERT_GT(view.Width(), 0);
    ASSERT_GT(view.Height(), 0);

    // Selection has no order of its own: listing row 1 first still leaves row 0 as the first
    // selected row.
    Select({1, 0});
    Notify(NM_CLICK);
    EXPECT_FALSE(view.HasBitmap()); // the first selected row is the sound file

    Select({1});
    Notify(NM_CLICK);
    ASSERT_TRUE(view.HasBitmap());
    // The centre of the first frame must be red; the limits of 200 and 40 leave room for the
    // colour shifts of a compressed yuv420p frame.
    const COLORREF pixel = GetBitmapPixel(view.Bitmap(), view.Width() / 2, view.Height() / 2);
    EXPECT_GT(GetRValue(pixel), 200);
    EXPECT_LT(GetGValue(pixel), 40);
    EXPECT_LT(GetBValue(pixel), 40);
    // The surface itself shows the frame.
    const QImage shown = m_dialog->GetDlgItem(IDC_THUMBNAIL)->Widget()->grab().toImage();
    const QColor colour = shown.pixelColor(shown.width() / 2, shown.height() / 2);
    EXPECT_GT(colour.red(), 200);
    EXPECT_LT(colour.blue(), 40);

    // Loading the sound file straight into the view is refused and also drops the frame the click
    // drew, so after Paint the surface's centre is black.
    EXPECT_EQ(view.Load(media.sound.c_str()), VFW_E_INVALIDMEDIATYPE);
    EXPECT_FALSE(view.HasBitmap());
    EXPECT_EQ(view.Bitmap(), nullptr);
    view.Paint();
    const QImage cleared = m_dialog->GetDlgItem(IDC_THUMBNAIL)->Widget()->grab().toImage();
    EXPECT_EQ(cleared.pixelColor(cleared.width() / 2, cleared.height() / 2), QColor(Qt::black));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ItemCommandsTest, ChangeDialogShowsTheItemAndOkStoresWholeSecondsAndTheEffect)
{
    Fill(3);
    MediaItem& item = m_dialog->m_items[1];
    // 2.5 s must show as "2": the dialog offers whole seconds, and OK stores 2 s back, dropping
    // the half.
    item.transitionDuration = 25'000'000; // 2.5 s
    item.transitionEffect = 99;           // outside the list
    const std::string path = Media().wave29;
    ASSERT_TRUE(item.SetPath(path.c_str()));
    const REFERENCE_TIME duration = item.duration;
    // Two rows are selected; the change dialog edits row 1 and leaves row 2 as Fill made it.
    Select({1, 2});

    std::string seconds;
    std::string file;
    int selection = 0;
    int entries = 0;
    ChangeItem([&](CDialog& shown) {
        shown.GetDlgItem(IDC_ITEM_SECONDS)->GetWindowText(seconds);
        shown.GetDlgItem(IDC_ITEM_FILE)->GetWindowText(file);
        auto* effects = static_cast<CComboBox*>(shown.GetDlgItem(IDC_ITEM_EFFECT));
        selection = effects->GetCurSel();
        entries = effects->GetCount();
    });

    EXPECT_EQ(seconds, "2");
    EXPECT_EQ(file, path);
    // Effect 99 matches none of the 47 entries, so the box has no selection and OK stores -1.
    EXPECT_EQ(selection, -1);
    EXPECT_EQ(entries, 47);
    EXPECT_EQ(LastDialogResult(), IDOK);
    EXPECT_EQ(Item(1).transitionDuration, 2 * kUnitsPerSecond);
    EXPECT_EQ(Item(1).transitionEffect, -1);
    // The same file keeps its measured length; the other selected item is untouched.
    EXPECT_EQ(Item(1).duration, duration);
    EXPECT_EQ(Item(2).transitionEffect, 2);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ItemCommandsTest, ChangeRefusalsKeepTheDialogOpenAndTheItemAsItWas)
{
    const ItemsMedia& media = Media();
    struct Case {
        const char* name;
        std::string file;
        const char* seconds;
        std::vector<std::string> messages;
    };
    // A slash, MAX_PATH letters and an extension: longer than the MAX_PATH - 1 bytes the dialog
    // accepts.
    const std::string tooLong = "/" + std::string(MAX_PATH, 'x') + ".wav";
    const Case cases[] = {
        {"seconds out of range", media.wave29, "601", {"Please enter an integer between 0 and 600."}},
        {"seconds not a number", media.wave29, "two", {"Please enter an integer."}},
        {"missing file", media.folderOne + "/gone.wav", "1", {"The file does not exist!"}},
        {"name over the limit",
         tooLong,
         "1",
         {"Cannot use this file name: its path is longer than " + std::to_string(MAX_PATH - 1) + " bytes."}},
        {"file that cannot be measured",
         media.broken,
         "1",
         {ProbeFailureText(media.broken), "Can not get the duration of the clip!"}},
    };
    // Each case starts from a fresh two-item Fill with row 0 selected. It types the file and the
    // seconds, presses OK, notes whether the dialog stayed open, and then cancels.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_seam.ClearRecords();
        Fill(2);
        Select({0});
        bool stayedOpen = false;
        m_seam.OnModalDialog(IDD_ITEM_PROPERTY, [&](CDialog& shown) {
            shown.SetDlgItemText(IDC_ITEM_FILE, c.file.c_str());
            shown.SetDlgItemText(IDC_ITEM_SECONDS, c.seconds);
            ScriptedUiSeam::PressButton(shown, IDOK);
            stayedOpen = !shown.IsModalEnded();
            ScriptedUiSeam::PressButton(shown, IDCANCEL);
        });
        Press(IDC_CHANGE_ITEM);

        EXPECT_TRUE(stayedOpen);
        std::vector<std::string> texts;
        for (const Shown& shown : Messages()) {
            texts.push_back(shown.text);
        }
        EXPECT_EQ(texts, c.messages);
        // Row 0 keeps what Fill gave it: path /music/A.mp3, 1.5 s shown as "1", and effect 0.
        EXPECT_STREQ(Item(0).path, "/music/A.mp3");
        EXPECT_EQ(Item(0).duration, 15'000'000);
        EXPECT_EQ(Item(0).transitionEffect, 0);
        EXPECT_EQ(RowDuration(0), "1");
    }
}

TEST_F(ItemCommandsTest, ChangeWithoutSelectionAsksForOne)
{
    Press(IDC_CHANGE_ITEM); // an empty list: nothing at all
    Fill(2);
    Select({});
    Press(IDC_CHANGE_ITEM);
    EXPECT_EQ(Messages(), (std::vector<Shown>{{"Please select an item!", AppCaption()}}));
    EXPECT_TRUE(m_seam.ModalDialogs().empty());
}

TEST_F(ItemCommandsTest, BrowseOffersVideoFilesAndPutsTheChoiceInTheDialog)
{
    Fill(1);
    Select({0});
    const std::string chosen = Media().wave05;
    // The scripted Open dialog answers the Browse button with this file; the request it received
    // is checked below.
    m_seam.ChooseFiles({chosen});
    std::string file;
    ChangeItem([&](CDialog& shown) {
        ScriptedUiSeam::PressButton(shown, IDC_ITEM_BROWSE);
        shown.GetDlgItem(IDC_ITEM_FILE)->GetWindowText(file);
    });

    ASSERT_EQ(m_seam.FileDialogs().size(), 1u);
    const FileDialogRequest& request = m_seam.FileDialogs()[0].request;
    EXPECT_EQ(request.title, "Select a Video File");
    // Filter index 1 picks the first filter, the video list, as the one first shown.
    EXPECT_EQ(request.filterIndex, 1);
    ASSERT_EQ(request.filters.size(), 2u);
    EXPECT_EQ(request.filters[0].first, "Video Files (*.mpeg;*.mpg;*.avi;*.asf;*.wmv;*.dat;*.vob;*.ogm;*.divx;*.div)");
    EXPECT_EQ(request.filters[0].second, "*.mpeg;*.mpg;*.avi;*.asf;*.wmv;*.dat;*.vob;*.ogm;*.divx;*.div");
    EXPECT_EQ(request.filters[1].first, "Any Files (*.*)");
    EXPECT_EQ(file, chosen);
    EXPECT_STREQ(Item(0).path, chosen.c_str());
}

// Changing an item to another file measures the new file: the list and the join use its
// length, not the old file's.
TEST_F(ItemCommandsTest, AChangedFileBringsItsOwnLengthToTheListAndTheJoin)
{
    const ItemsMedia& media = Media();
    // Added through the Add command, so the file is measured: 0.5 s shows as "0".
    ChooseAndAdd({media.wave05});
    ASSERT_EQ(m_dialog->m_items.Count(), 1);
    ASSERT_EQ(RowDuration(0), "0");
    Select({0});
    ChangeItem([&](CDialog& shown) { shown.SetDlgItemText(IDC_ITEM_FILE, media.wave29.c_str()); });

    EXPECT_EQ(LastDialogResult(), IDOK);
    EXPECT_STREQ(Item(0).path, media.wave29.c_str());
    // Changing to wave29 measured the new file: 2.9 s, shown as "2".
    EXPECT_NEAR(static_cast<double>(Item(0).duration) / kUnitsPerSecond, 2.9, 0.001);
    EXPECT_EQ(RowDuration(0), "2");

    TempFolder output;
    const std::string joined = output.File("joined.wma");
    std::strcpy(m_dialog->m_outputPath, joined.c_str());
    Press(IDC_JOIN);
    // The join runs in the background; the wait pumps events until m_jobRunning falls to 0, for at
    // most 60000 ms.
    ASSERT_TRUE(ScriptedUiSeam::PumpUntil([this] { return m_dialog->m_jobRunning == 0; }, 60000));
    const auto pcm = DecodeToPcm(joined, 44100, 2);
    // Samples are interleaved over two channels, so size / 2 / 44100 gives seconds; 2 * 2048
    // frames, about 0.093 s, is the allowed slack.
    EXPECT_NEAR(static_cast<double>(pcm.size()) / 2 / 44100, 2.9, 2 * 2048.0 / 44100);
}

} // namespace
