// The Add command: the Open dialog it shows, the files it measures and appends with their
// transition values, what it tells the user about files it cannot add, and the folder it
// remembers for next time.
#include "tests/src/ui/main/ItemsFixture.h"

#include "platform/ui/CWinApp.h"
#include "platform/ui/CommonDialogs.h"
#include "src/res/ResourceIds.h"
#include "tests/support/LyingHeaders.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <set>

namespace {

using AddItemsTest = ItemsFixture;

// Three files are chosen from one folder, one of them twice. This checks the Open request, the
// measured lengths, the list rows and the folder saved for next time.
TEST_F(AddItemsTest, SeveralFilesAreMeasuredAppendedShownAndTheirFolderRemembered)
{
    const ItemsMedia& media = Media();
    AfxGetApp()->WriteProfileString("Option", "LastPhotoFolder", (media.folderOne + "/").c_str());
    ChooseAndAdd({media.wave29, media.wave05, media.wave29});

    ASSERT_EQ(m_seam.FileDialogs().size(), 1u);
    const FileDialogRequest& request = m_seam.FileDialogs()[0].request;
    EXPECT_EQ(request.kind, FileDialogKind::Open);
    EXPECT_EQ(request.owner, m_dialog->GetSafeHwnd());
    EXPECT_EQ(request.title, "Select media Files...");
    EXPECT_EQ(request.filters, (std::vector<std::pair<std::string, std::string>>{{"Any Files (*.*)", "*.*"}}));
    EXPECT_EQ(request.filterIndex, 1);
    // The Open dialog starts in the folder stored in the profile under Option/LastPhotoFolder.
    EXPECT_EQ(request.initialFolder, media.folderOne + "/");
    EXPECT_EQ(request.initialName, "");
    EXPECT_EQ(request.flags,
              OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_ALLOWMULTISELECT | OFN_READONLY);

    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ(m_dialog->m_items.Count(), 3);
    EXPECT_STREQ(m_dialog->m_items[0].path, media.wave29.c_str()) << "one '/' between folder and name";
    EXPECT_STREQ(m_dialog->m_items[1].path, media.wave05.c_str());
    EXPECT_STREQ(m_dialog->m_items[2].path, media.wave29.c_str()) << "the same file twice is two items";
    // Lengths are in ten-millionths of a second: "tone 2.9.wav" gives 29'000'000 and "short.wav"
    // gives 5'000'000.
    EXPECT_EQ(m_dialog->m_items[0].duration, 29'000'000);
    EXPECT_EQ(m_dialog->m_items[1].duration, 5'000'000);
    ASSERT_EQ(m_dialog->m_list.GetItemCount(), 3);
    EXPECT_EQ(m_dialog->m_list.GetItemText(0, 0), "tone 2.9.wav");
    // The seconds column drops the fraction. 2.9 s shows as "2" and 0.5 s as "0", so it truncates
    // rather than rounds.
    EXPECT_EQ(m_dialog->m_list.GetItemText(0, 1), "2");
    EXPECT_EQ(m_dialog->m_list.GetItemText(1, 0), "short.wav");
    EXPECT_EQ(m_dialog->m_list.GetItemText(1, 1), "0");
    EXPECT_EQ(LastFolder(), media.folderOne + "/");

    // One file from another folder: appended after the others, and its folder is remembered.
    ChooseAndAdd({media.mp3});
    ASSERT_EQ(m_dialog->m_items.Count(), 4);
    EXPECT_STREQ(m_dialog->m_items[3].path, media.mp3.c_str());
    EXPECT_EQ(m_dialog->m_list.GetItemText(3, 0), "tone.3s.mp3");
    EXPECT_EQ(m_dialog->m_list.GetItemText(3, 1), "3");
    EXPECT_EQ(LastFolder(), media.folderTwo + "/");
    EXPECT_TRUE(Messages().empty());
}

// Each failing file here produces two Error messages, a probe failure and a duration failure, and
// each names a path with a single leading '/'.
TEST_F(AddItemsTest, FilesInTheRootFolderGetNoDoubledSeparator)
{
    // Nothing can be measured at the root here, so the paths built show in the messages.
    ChooseAndAdd({"/tessaro-none-a.wav", "/tessaro-none-b.wav"});
    const std::vector<Shown> expected = {
        {ProbeFailureText("/tessaro-none-a.wav"), "Error"},
        {"Can not get the duration of /tessaro-none-a.wav", "Error"},
        {ProbeFailureText("/tessaro-none-b.wav"), "Error"},
        {"Can not get the duration of /tessaro-none-b.wav", "Error"},
    };
    EXPECT_EQ(Messages(), expected);
    EXPECT_EQ(m_dialog->m_items.Count(), 0);
}

TEST_F(AddItemsTest, NewItemTakesTheTransitionDefaults)
{
    // Each case gives a transition mode, the count of items already in the list, the fixed effect,
    // and the effect the new item should get.
    struct Case {
        int mode;
        int itemsBefore;
        int fixedEffect;
        int effect;
    };
    // In mode 1 the effect follows the item's position. Position 0 gets 0, and 1 to 46 get their
    // own number. After 46 it wraps to 1, not 0: 47 gets 1, 92 gets 46 and 93 gets 1. Mode 2
    // always uses the fixed effect.
    const Case cases[] = {
        {1, 0, 9, 0},
        {1, 46, 9, 46},
        {1, 47, 9, 1},
        {1, 92, 9, 46},
        {1, 93, 9, 1},
        {2, 5, 12, 12},
        // A mode no dialog writes gives the first effect.
        {7, 3, 12, 0},
        {-1, 3, 12, 0},
    };
    for (const Case& c : cases) {
        Fill(c.itemsBefore);
        m_dialog->m_transitionMode = c.mode;
        m_dialog->m_transitionFixedEffect = c.fixedEffect;
        m_dialog->m_transitionSeconds = 3;
        ChooseAndAdd({Media().wave05});
        ASSERT_EQ(m_dialog->m_items.Count(), c.itemsBefore + 1) << c.mode << " " << c.itemsBefore;
        const MediaItem& added = m_dialog->m_items[c.itemsBefore];
        EXPECT_EQ(added.transitionEffect, c.effect) << c.mode << " " << c.itemsBefore;
        // A default of 3 seconds becomes 30'000'000, the same ten-millionths of a second used for
        // item lengths.
        EXPECT_EQ(added.transitionDuration, 30'000'000);
    }
}

TEST_F(AddItemsTest, RandomEffectsStayWithinTheEffectTable)
{
    m_dialog->m_transitionMode = 0;
    // Mode 0 picks effects at random. With 40 items, each effect must fall within 0 to 46, and
    // more than one distinct value must appear.
    ChooseAndAdd(std::vector<std::string>(40, Media().wave05));
    ASSERT_EQ(m_dialog->m_items.Count(), 40);
    std::set<int> effects;
    for (int i = 0; i < 40; ++i) {
        effects.insert(m_dialog->m_items[i].transitionEffect);
    }
    EXPECT_GE(*effects.begin(), 0);
    EXPECT_LE(*effects.rbegin(), 46);
    EXPECT_GT(effects.size(), 1u) << "forty draws of one value";
}

// Failing files are reported two messages each, while the good ones in the same choice are still
// added in order.
TEST_F(AddItemsTest, FailingFilesAmongSeveralAreReportedAndTheOthersAdded)
{
    const ItemsMedia& media = Media();
    AfxGetApp()->WriteProfileString("Option", "LastPhotoFolder", "/before/");
    // Every file fails with an empty list: no item to take a folder from, so it stays.
    ChooseAndAdd({media.broken, media.notes});
    EXPECT_EQ(m_dialog->m_items.Count(), 0);
    // Two failing files give four messages, two each, and no item is added.
    EXPECT_EQ(Messages().size(), 4u);
    EXPECT_EQ(LastFolder(), "/before/");
    m_seam.ClearRecords();

    ChooseAndAdd({media.mp3, media.broken, media.wave05});
    const std::vector<Shown> expected = {
        {ProbeFailureText(media.broken), "Error"},
        {"Can not get the duration of " + media.broken, "Error"},
    };
    EXPECT_EQ(Messages(), expected);
    ASSERT_EQ(m_dialog->m_items.Count(), 2);
    EXPECT_STREQ(m_dialog->m_items[0].path, media.mp3.c_str());
    EXPECT_STREQ(m_dialog->m_items[1].path, media.wave05.c_str());
    EXPECT_EQ(Rows(), "ts");
    // The remembered folder comes from the last item actually added, which is wave05's folder, not
    // the broken file's.
    EXPECT_EQ(LastFolder(), media.folderOne + "/");
    m_seam.ClearRecords();

    // The last files chosen fail: the folder is the last item's, not the one chosen from.
    ChooseAndAdd({media.notes, media.broken});
    EXPECT_EQ(Messages().size(), 4u);
    EXPECT_EQ(m_dialog->m_items.Count(), 2);
    EXPECT_EQ(LastFolder(), media.folderOne + "/");
}

// A header claiming ten hours shows the length its sound has; a file with no sound at all,
// cleanly, is added with none.
TEST_F(AddItemsTest, LyingAndEmptyFilesShowTheLengthTheyReallyHave)
{
    // A 3.5 s file whose MP4 header is rewritten to claim 36'000 seconds must still show "3". A
    // file cut to zero length must be added with length 0 and no message.
    TempFolder folder;
    const std::string honest = MakeToneFile(folder.File("honest.m4a"), {ToneKind::M4aAac, 440, 3.5, 44100, 2});
    const std::string lying = MakeMp4WithSeconds(honest, folder.File("lying.m4a"), Mp4Header::Both, 36'000);
    const std::string empty = folder.File("empty.wav");
    ASSERT_TRUE(RunFfmpeg({"-f", "lavfi", "-i", "sine", "-t", "0", empty}));
    ChooseAndAdd({lying, empty});
    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ(m_dialog->m_list.GetItemCount(), 2);
    EXPECT_EQ(m_dialog->m_list.GetItemText(0, 1), "3");
    EXPECT_EQ(m_dialog->m_list.GetItemText(1, 1), "0");
    EXPECT_EQ(m_dialog->m_items[1].duration, 0);
}

// Choosing a single file gives a different second message, "of the clip!" with no path. The list,
// selection and remembered folder must all stay as they were.
TEST_F(AddItemsTest, SingleFileThatFailsEndsTheCommand)
{
    const ItemsMedia& media = Media();
    AfxGetApp()->WriteProfileString("Option", "LastPhotoFolder", "/before/");
    Fill(2);
    Select({1});
    ChooseAndAdd({media.broken});

    const std::vector<Shown> expected = {
        {ProbeFailureText(media.broken), "Error"},
        {"Can not get the duration of the clip!", "Error"},
    };
    EXPECT_EQ(Messages(), expected);
    for (const auto& box : m_seam.MessageBoxes()) {
        EXPECT_EQ(box.owner, m_dialog->GetSafeHwnd()) << box.text;
    }
    EXPECT_EQ(Names(), "AB");
    EXPECT_EQ(SelectedRows(), std::vector<int>{1}) << "the list view was not rebuilt";
    EXPECT_EQ(LastFolder(), "/before/");

    m_seam.ClearRecords();
    // A cancelled Open dialog is still recorded, but it adds nothing, shows nothing and leaves the
    // folder unchanged.
    m_seam.CancelFileDialog();
    Press(IDC_ADD);
    EXPECT_EQ(m_seam.FileDialogs().size(), 1u);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Names(), "AB");
    EXPECT_EQ(LastFolder(), "/before/");
}

TEST_F(AddItemsTest, AFullListTakesNothingMoreAndSaysSoOnce)
{
    const ItemsMedia& media = Media();
    // With 998 items, only two of the four chosen files fit under the 1000-file limit. The other
    // two are counted in a single message.
    const Shown twoLeftOut{"The list is full: it holds at most 1000 files. 2 file(s) were not added.", AppCaption()};
    Fill(998);
    // The broken file comes after the limit: it is not even measured, so no probe message.
    ChooseAndAdd({media.wave05, media.mp3, media.broken, media.wave29});
    EXPECT_EQ(Messages(), std::vector<Shown>{twoLeftOut});
    ASSERT_EQ(m_dialog->m_items.Count(), kMaxItems);
    EXPECT_STREQ(m_dialog->m_items[998].path, media.wave05.c_str());
    EXPECT_STREQ(m_dialog->m_items[999].path, media.mp3.c_str());
    EXPECT_EQ(m_dialog->m_list.GetItemCount(), kMaxItems);
    // The last file added is the mp3, so its folder, folderTwo, becomes the remembered one.
    EXPECT_EQ(LastFolder(), media.folderTwo + "/");

    m_seam.ClearRecords();
    // Once the list is full, any further file is refused with the same message and a count of 1.
    ChooseAndAdd({media.wave29});
    const Shown oneLeftOut{"The list is full: it holds at most 1000 files. 1 file(s) were not added.", AppCaption()};
    EXPECT_EQ(Messages(), std::vector<Shown>{oneLeftOut});
    EXPECT_EQ(m_dialog->m_items.Count(), kMaxItems);
}

// A path over the limit is refused with its file name in the message. The other files in the same
// choice are still added.
TEST_F(AddItemsTest, PathsOverTheLimitAreRefusedByNameNeverCut)
{
    const ItemsMedia& media = Media();
    const std::string name = std::string(200, 'n') + ".wav";
    const std::string longPath = media.folderOne + "/" + std::string(MAX_PATH, 'd') + "/" + name;
    const Shown refused{"Can not add " + name + ": its path is longer than 4095 bytes.", "Error"};

    ChooseAndAdd({media.wave05, longPath});
    EXPECT_EQ(Messages(), std::vector<Shown>{refused});
    ASSERT_EQ(m_dialog->m_items.Count(), 1);
    EXPECT_STREQ(m_dialog->m_items[0].path, media.wave05.c_str());

    m_seam.ClearRecords();
    ChooseAndAdd({longPath});
    EXPECT_EQ(Messages(), std::vector<Shown>{refused});
    EXPECT_EQ(m_dialog->m_items.Count(), 1);
}

// 300 names of over 1000 bytes each make roughly 300 kilobytes of selection. This is reported as
// one message, and nothing is added.
TEST_F(AddItemsTest, ChoiceTooLargeForTheDialogBufferIsReported)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 300; ++i) {
        paths.push_back("/music/" + std::string(1000, 'x') + std::to_string(i) + ".wav");
    }
    ChooseAndAdd(paths);
    const Shown tooMany{"Too many files were chosen at once. Please add them in smaller groups.", "Error"};
    EXPECT_EQ(Messages(), std::vector<Shown>{tooMany});
    EXPECT_EQ(m_dialog->m_items.Count(), 0);
}

} // namespace
