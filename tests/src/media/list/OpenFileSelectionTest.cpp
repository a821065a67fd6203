// Reading the Open dialog's result: one full path or a folder with names, joined into paths,
// and the folder part remembered for the next Open dialog.
#include "src/media/list/OpenFileSelection.h"

#include "platform/ui/CommonDialogs.h"
#include "tests/support/ScriptedUiSeam.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Each case gives a raw dialog buffer, the offset where file names start, and the expected result.
// Example: "/music" is six characters plus its terminator, so the names begin at index 7. A buffer
// holding only a folder and terminators still counts as several, with no paths.
TEST(OpenFileSelectionTest, BufferFormsGiveFullPaths)
{
    struct Case {
        std::string buffer; // as the dialog fills it, with its terminators
        // In the several form this offset points past the folder's terminator. In the single form
        // it points at the name inside the one full path.
        std::size_t fileOffset;
        bool several;
        std::vector<std::string> paths;
    };
    using namespace std::string_literals;
    // The "/" case shows that a root folder gets no second separator: "/" and "a.wav" join to
    // "/a.wav".
    const Case cases[] = {
        {"/music\0a.wav\0b c.mp3\0\0"s, 7, true, {"/music/a.wav", "/music/b c.mp3"}},
        {"/\0a.wav\0b.wav\0\0"s, 2, true, {"/a.wav", "/b.wav"}},
        {"/music/\0a.wav\0\0"s, 8, true, {"/music/a.wav"}},
        {"/music\0sub/a.wav\0b.wav\0\0"s, 7, true, {"/music/sub/a.wav", "/music/b.wav"}},
        {"/music/a.wav\0"s, 7, false, {"/music/a.wav"}},
        {"/a.wav\0"s, 1, false, {"/a.wav"}},
        {"/music\0\0"s, 7, true, {}},
        {"\0"s, 0, false, {}},
        // No final terminators: reading stops at the end of the buffer.
        {"/music\0a.wav\0b.w"s, 7, true, {"/music/a.wav", "/music/b.w"}},
    };
    for (const Case& c : cases) {
        // The s suffix keeps the embedded terminators in the string, so size() gives the whole
        // buffer. That size is the only bound in the last case, where the final terminators are
        // missing.
        const OpenFileSelection selection = OpenFileSelection::Parse(c.buffer.data(), c.buffer.size(), c.fileOffset);
        EXPECT_EQ(selection.several, c.several) << c.buffer;
        EXPECT_EQ(selection.paths, c.paths) << c.buffer;
    }
}

// Runs the scripted Open dialog itself and checks that the buffer and nFileOffset it fills can be
// parsed back into the chosen paths.
TEST(OpenFileSelectionTest, ReadsWhatTheOpenDialogReturns)
{
    const std::vector<std::vector<std::string>> choices = {
        {"/a.wav", "/b.wav"},
        {"/home/user/Music/a.wav", "/home/user/Music/b.wav", "/home/user/Music/live/c.ogg"},
        {"/home/user/Music/one.flac"},
    };
    for (const auto& chosen : choices) {
        ScriptedUiSeam seam;
        seam.ChooseFiles(chosen);
        // The buffer is filled with 'x' so that parsing cannot rely on zeros the dialog never
        // wrote. Only the first byte is cleared, which gives the dialog an empty initial file
        // name.
        std::vector<char> buffer(4096, 'x');
        buffer[0] = '\0';
        OPENFILENAMEA request{};
        // GetOpenFileNameA requires the structure size, and nMaxFile tells it how many characters
        // lpstrFile can take.
        request.lStructSize = sizeof request;
        request.lpstrFile = buffer.data();
        request.nMaxFile = static_cast<DWORD>(buffer.size());
        // With OFN_EXPLORER and OFN_ALLOWMULTISELECT, a choice of several files comes back as a
        // folder followed by null-separated names.
        request.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT;
        ASSERT_TRUE(GetOpenFileNameA(&request));
        const OpenFileSelection selection = OpenFileSelection::Parse(buffer.data(), buffer.size(), request.nFileOffset);
        // A single choice has to come back in the single full-path form.
        EXPECT_EQ(selection.several, chosen.size() > 1);
        EXPECT_EQ(selection.paths, chosen);
    }
}

// FolderPartOf keeps the trailing separator and gives an empty string for a bare name.
// JoinFolderAndName adds a separator only when the folder lacks one.
TEST(OpenFileSelectionTest, FolderPartKeepsItsTrailingSeparator)
{
    EXPECT_EQ(FolderPartOf("/home/user/Music/a.wav"), "/home/user/Music/");
    EXPECT_EQ(FolderPartOf("/a.wav"), "/");
    EXPECT_EQ(FolderPartOf("a.wav"), "");
    EXPECT_EQ(JoinFolderAndName("/", "a.wav"), "/a.wav");
    EXPECT_EQ(JoinFolderAndName("/music", "a.wav"), "/music/a.wav");
}

} // namespace
