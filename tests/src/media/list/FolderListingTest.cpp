#include "src/media/list/FolderListing.h"

#include "tests/support/MediaFixtures.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Empty files under `root`: the listing goes by names and kinds, not by content.
void MakeTree(const TempFolder& root, const std::vector<std::string>& files)
{
    for (const std::string& file : files) {
        const std::filesystem::path path = root.Path() / file;
        std::filesystem::create_directories(path.parent_path());
        MakeTextFile(path.string(), "");
    }
}

std::vector<std::string> Relative(const TempFolder& root, const std::vector<std::string>& paths)
{
    std::vector<std::string> relative;
    for (const std::string& path : paths) {
        relative.push_back(path.substr(root.Path().string().size() + 1));
    }
    return relative;
}

} // namespace

// A book ripped disc by disc: the discs in order, each disc's files in the order of their
// numbers, a folder's own files where their names put them; the cover, the playlist and the
// hidden files are left out and counted.
TEST(FolderListingTest, ListsMediaFilesInNaturalOrderDiscByDisc)
{
    TempFolder root;
    MakeTree(root,
             {
                 "CD2/1.mp3",
                 "CD2/2.mp3",
                 "CD10/1.mp3",
                 "CD1/10.mp3",
                 "CD1/2.mp3",
                 "CD1/1.MP3",
                 "CD1/cover.jpg",
                 "Extras/Disc 2/a.flac",
                 "Extras/Disc 1/b.m4b",
                 "00 Intro.ogg",
                 "Outro.OPUS",
                 "book.m3u",
                 "notes",
                 ".hidden.mp3",
                 ".cache/5.mp3",
             });
    const FolderListing listing = FolderListing::List(root.Path().string());
    EXPECT_EQ(Relative(root, listing.Files()),
              (std::vector<std::string>{
                  "00 Intro.ogg",
                  "CD1/1.MP3",
                  "CD1/2.mp3",
                  "CD1/10.mp3",
                  "CD2/1.mp3",
                  "CD2/2.mp3",
                  "CD10/1.mp3",
                  "Extras/Disc 1/b.m4b",
                  "Extras/Disc 2/a.flac",
                  "Outro.OPUS",
              }));
    // cover.jpg, book.m3u, notes and .hidden.mp3; the hidden folder is not entered.
    EXPECT_EQ(listing.SkippedCount(), 4u);
    EXPECT_TRUE(listing.Problems().empty());
}

// What is no regular file is never taken, whatever its name: a FIFO would hold up the probe.
// A link to a file counts as the file; a link back up the tree is not followed round.
TEST(FolderListingTest, TakesRegularFilesOnlyAndFollowsLinksOnce)
{
    TempFolder root;
    MakeTree(root, {"Book/1.wav", "Book/Sub/2.wav"});
    ASSERT_EQ(mkfifo(root.File("Book/pipe.mp3").c_str(), 0600), 0);
    std::filesystem::create_symlink(root.File("Book/1.wav"), root.File("Book/3.wav"));
    std::filesystem::create_symlink(root.File("gone.wav"), root.File("Book/4.wav"));
    std::filesystem::create_directory_symlink(root.File("Book"), root.File("Book/Sub/Loop"));
    const FolderListing listing = FolderListing::List(root.File("Book") + "/");
    EXPECT_EQ(Relative(root, listing.Files()),
              (std::vector<std::string>{"Book/1.wav", "Book/3.wav", "Book/Sub/2.wav"}));
    EXPECT_EQ(listing.SkippedCount(), 2u); // the FIFO and the broken link
    EXPECT_TRUE(listing.Problems().empty());
}

TEST(FolderListingTest, FolderThatCannotBeReadIsNamed)
{
    TempFolder root;
    const FolderListing listing = FolderListing::List(root.File("missing"));
    EXPECT_TRUE(listing.Files().empty());
    EXPECT_EQ(listing.Problems(),
              (std::vector<std::string>{"Cannot read " + root.File("missing") + ": No such file or directory."}));
}
