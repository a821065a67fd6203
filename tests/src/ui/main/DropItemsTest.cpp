// Files dropped on the main dialog: real drops from Qt, folders and vanished paths skipped,
// failures reported per file, and the remembered folder left alone.
#include "tests/src/ui/main/ItemsFixture.h"

#include "platform/ui/DropFiles.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

// Adds two ways of delivering a drop: through Qt's drag-and-drop events, or as a framework
// WM_DROPFILES message.
class DropItemsTest : public ItemsFixture {
protected:
    // What the desktop does: a drag enters the dialog, then the files are dropped on it.
    void DropOnDialog(const std::vector<std::string>& paths)
    {
        QList<QUrl> urls;
        for (const std::string& path : paths) {
            urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
        }
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_dialog->Widget(), &enter);
        // The drag must be accepted on entry, which confirms that the dialog takes file drops,
        // before the drop itself is sent.
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_dialog->Widget(), &drop);
        // Posted messages are delivered here, because the dropped files are only added once the
        // queued messages run.
        ScriptedUiSeam::DeliverPostedMessages();
    }

    // The drop the framework makes, for paths Qt would not carry.
    void SendDrop(const std::vector<std::string>& paths)
    {
        // This builds the framework's drop handle directly from strings, so paths that Qt URLs
        // would not carry can still be dropped.
        HDROP__ drop{paths, false};
        m_dialog->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(&drop), 0);
    }
};

TEST_F(DropItemsTest, DroppedFilesAreAddedInOrderFoldersAndMissingPathsSkippedSilently)
{
    const ItemsMedia& media = Media();
    AfxGetApp()->WriteProfileString("Option", "LastPhotoFolder", "/before/");
    // The folder and the vanished path are skipped without any message. The broken file gets the
    // usual two Error messages, and the rest keep the order they were dropped in.
    DropOnDialog({media.subFolder, media.wave29, media.folderTwo + "/gone.wav", media.broken, media.mp3});

    const std::vector<Shown> expected = {
        {ProbeFailureText(media.broken), "Error"},
        {"Can not get the duration of " + media.broken, "Error"},
    };
    EXPECT_EQ(Messages(), expected);
    ASSERT_EQ(m_dialog->m_items.Count(), 2);
    EXPECT_STREQ(m_dialog->m_items[0].path, media.wave29.c_str());
    EXPECT_STREQ(m_dialog->m_items[1].path, media.mp3.c_str());
    ASSERT_EQ(m_dialog->m_list.GetItemCount(), 2);
    EXPECT_EQ(m_dialog->m_list.GetItemText(0, 0), "tone 2.9.wav");
    EXPECT_EQ(m_dialog->m_list.GetItemText(0, 1), "2");
    EXPECT_EQ(m_dialog->m_list.GetItemText(1, 0), "tone.3s.mp3");
    EXPECT_EQ(m_dialog->m_list.GetItemText(1, 1), "3");
    // A drop never writes LastPhotoFolder, unlike the Open dialog.
    EXPECT_EQ(LastFolder(), "/before/") << "a drop does not move the Open dialog's folder";
}

TEST_F(DropItemsTest, DroppingOnlyAFolderChangesNothing)
{
    Fill(2);
    // A drop containing only a folder adds nothing, raises nothing, and leaves the rows unchanged.
    DropOnDialog({Media().folderOne});
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Names(), "AB");
    EXPECT_EQ(Rows(), "AB");
}

TEST_F(DropItemsTest, AFullListOrAnOverlongPathIsTold)
{
    const ItemsMedia& media = Media();
    const std::string name = std::string(100, 'n') + ".wav";
    SendDrop({media.folderOne + "/" + std::string(MAX_PATH, 'd') + "/" + name, media.wave05});
    const Shown refused{"Can not add " + name + ": its path is longer than 4095 bytes.", "Error"};
    EXPECT_EQ(Messages(), std::vector<Shown>{refused});
    EXPECT_EQ(m_dialog->m_items.Count(), 1);
    m_seam.ClearRecords();

    // Fill(999) leaves room for one item, which wave05 takes. The folder is skipped, and the
    // broken and wave29 files make "2 file(s)", so the broken file is counted but not measured.
    Fill(999);
    SendDrop({media.wave05, media.subFolder, media.broken, media.wave29});
    const Shown full{"The list is full: it holds at most 1000 files. 2 file(s) were not added.", AppCaption()};
    EXPECT_EQ(Messages(), std::vector<Shown>{full});
    ASSERT_EQ(m_dialog->m_items.Count(), kMaxItems);
    EXPECT_STREQ(m_dialog->m_items[999].path, media.wave05.c_str());
}

} // namespace
