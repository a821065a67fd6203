/*
 * Gives each item-command test a started main dialog and destroys it afterwards, before the base
 * fixture tears down. Media builds its files lazily: the first call creates two folders with a sub
 * folder, three tone files and two text files named as media, kept in one temporary folder for the
 * rest of the program's run. The remaining helpers act as a user would, by sending button commands
 * or scripting the Open dialog's answer. They can also fill the item list directly and read back
 * the rows, the selection, the message boxes shown and the stored last folder.
 */
#include "tests/src/ui/main/ItemsFixture.h"

#include "platform/ui/CWinApp.h"
#include "src/res/ResourceIds.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TempFolder.h"

#include <filesystem>

void ItemsFixture::SetUp()
{
    MainDialogFixture::SetUp();
    m_dialog = Start();
}

void ItemsFixture::TearDown()
{
    // The check lets teardown go on when no dialog is held; the window is destroyed before the
    // base fixture's own teardown runs.
    if (m_dialog) {
        m_dialog->DestroyWindow();
    }
    MainDialogFixture::TearDown();
}

const ItemsMedia& ItemsFixture::Media()
{
    static TempFolder folder;
    static const ItemsMedia media = [] {
        ItemsMedia made;
        made.folderOne = folder.File("one");
        made.folderTwo = folder.File("two");
        made.subFolder = made.folderTwo + "/sub";
        std::filesystem::create_directories(made.folderOne);
        std::filesystem::create_directories(made.subFolder);
        made.wave29 = MakeToneFile(made.folderOne + "/tone 2.9.wav", {ToneKind::Wav, 440.0, 2.9});
        made.wave05 = MakeToneFile(made.folderOne + "/short.wav", {ToneKind::Wav, 660.0, 0.5});
        made.mp3 = MakeToneFile(made.folderTwo + "/tone.3s.mp3", {ToneKind::Mp3, 550.0, 3.0});
        made.broken = MakeTextFile(made.folderTwo + "/broken.mp3", "not a sound");
        made.notes = MakeTextFile(made.folderTwo + "/notes.ogg", "not a sound either");
        return made;
    }();
    return media;
}

void ItemsFixture::Press(int command)
{
    // The command is sent, not posted, so its handler has finished when Press returns, including
    // any modal dialog it opened.
    m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
}

void ItemsFixture::ChooseAndAdd(const std::vector<std::string>& paths)
{
    // The seam is given its answer before the button is pressed, since the Add handler opens the
    // Open dialog during Press.
    m_seam.ChooseFiles(paths);
    Press(IDC_ADD);
}

void ItemsFixture::Fill(int count)
{
    m_dialog->m_items.Clear();
    for (int i = 0; i < count; ++i) {
        MediaItem& item = *m_dialog->m_items.Append({});
        // Items 0 to 25 are named A to Z and later ones item26, item27 and so on. For example,
        // item 1 becomes /music/B.mp3 with 2.5 s, effect 1 and a 1 s transition.
        const std::string name = i < 26 ? std::string(1, static_cast<char>('A' + i)) : "item" + std::to_string(i);
        item.SetPath(("/music/" + name + ".mp3").c_str());
        item.duration = (i + 1) * kUnitsPerSecond + 5'000'000;
        item.transitionEffect = i;
        item.transitionDuration = i * kUnitsPerSecond;
    }
    m_dialog->RefreshItemList();
}

std::string ItemsFixture::Names() const
{
    std::string names;
    for (int i = 0; i < m_dialog->m_items.Count(); ++i) {
        // Only the first byte of each file name is kept, so Fill(3) gives "ABC".
        names += FileNameOf(m_dialog->m_items[i].path)[0];
    }
    return names;
}

std::string ItemsFixture::Rows() const
{
    std::string rows;
    for (int row = 0; row < m_dialog->m_list.GetItemCount(); ++row) {
        rows += m_dialog->m_list.GetItemText(row, 0).substr(0, 1);
    }
    return rows;
}

std::vector<int> ItemsFixture::SelectedRows() const
{
    std::vector<int> rows;
    // GetNextItem from -1 walks the selected rows in ascending order, whatever order Select was
    // given.
    for (int row = m_dialog->m_list.GetNextItem(-1, LVNI_SELECTED); row != -1;
         row = m_dialog->m_list.GetNextItem(row, LVNI_SELECTED)) {
        rows.push_back(row);
    }
    return rows;
}

void ItemsFixture::Select(const std::vector<int>& rows)
{
    // Item -1 applies the change to every row, clearing the old selection before the listed rows
    // are marked.
    m_dialog->m_list.SetItemState(-1, 0, LVIS_SELECTED);
    for (const int row : rows) {
        m_dialog->m_list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
}

std::vector<ItemsFixture::Shown> ItemsFixture::Messages() const
{
    std::vector<Shown> shown;
    for (const auto& box : m_seam.MessageBoxes()) {
        shown.push_back({box.text, box.caption});
    }
    return shown;
}

std::string ItemsFixture::LastFolder() const
{
    // "(unset)" comes back when the setting was never written.
    return AfxGetApp()->GetProfileString("Option", "LastPhotoFolder", "(unset)");
}

std::string ItemsFixture::ProbeFailureText(const std::string& path)
{
    // The text is built the same way the probe's refusal builds it, so tests can compare it whole.
    return "Cannot open " + path + ". You need to install appropriate decoders.\nOr the file is corrupt.";
}

std::string ItemsFixture::AppCaption()
{
    return AfxGetAppName();
}
