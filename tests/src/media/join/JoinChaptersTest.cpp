// Where a joined file's chapters come from, tried through tessaro-join's code on real files:
// the inputs' own chapters moved to their place, one an item with items of one title grouped,
// or a list the user wrote.
#include "src/media/join/CommandLineJoin.h"

#include "tests/src/media/join/OutputChapters.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Chapters = std::vector<std::pair<std::int64_t, std::string>>;

// Holds the exit status that Run returned and all it wrote to the error stream; what it writes to
// standard output is dropped.
struct Outcome {
    int status;
    std::string errors;
};

// Runs the command-line join inside the test, with string streams in place of the console. The
// arguments are what a user types, in the usage line's order: options, then OUTPUT, then the
// inputs.
Outcome Join(const std::vector<std::string>& arguments)
{
    std::ostringstream output;
    std::ostringstream errors;
    CommandLineJoin join(output, errors);
    const int status = join.Run(arguments);
    return {status, errors.str()};
}

// A tone of `seconds` at `path`, written with `extra` arguments before the path.
std::string MakeTone(const std::string& path, double seconds, const std::vector<std::string>& extra = {})
{
    // ffmpeg's lavfi source makes a 440 Hz sine at 44 100 Hz. `extra` goes after this input, so it
    // applies to the written file or adds further inputs, and the path comes last as the output.
    std::vector<std::string> arguments{"-f", "lavfi", "-i",
                                       "sine=frequency=440:sample_rate=44100:duration=" + std::to_string(seconds)};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    arguments.push_back(path);
    // A failed ffmpeg run is recorded but the path is still returned, so the join that follows
    // fails where it can be seen.
    EXPECT_TRUE(RunFfmpeg(arguments)) << path;
    return path;
}

// A 1.5 s tone marking three chapters, "One", "Two" and "Three", at 0, 0.5 and 1 s, in the
// container `extension` names, with its coder.
std::string MakeChaptered(const TempFolder& folder, const std::string& extension, const std::string& coder)
{
    // Each container gets its own file name, so the cases sharing one folder keep their files
    // apart.
    const std::string path = folder.File("chaptered." + extension);
    if (extension == "ogg") {
        // Ogg marks chapters in its comments; the ffmpeg tool writes them only as tags.
        return MakeTone(path, 1.5,
                        {"-c:a", coder, "-metadata", "CHAPTER001=00:00:00.000", "-metadata", "CHAPTER001NAME=One",
                         "-metadata", "CHAPTER002=00:00:00.500", "-metadata", "CHAPTER002NAME=Two", "-metadata",
                         "CHAPTER003=00:00:01.000", "-metadata", "CHAPTER003NAME=Three"});
    }
    // The other containers take their chapters from an FFMETADATA file. With TIMEBASE=1/1000 the
    // times are in milliseconds, so START=500 is 0.5 s.
    const std::string metadata = MakeTextFile(folder.File("chapters-" + extension + ".txt"),
                                              ";FFMETADATA1\n"
                                              "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=500\ntitle=One\n"
                                              "[CHAPTER]\nTIMEBASE=1/1000\nSTART=500\nEND=1000\ntitle=Two\n"
                                              "[CHAPTER]\nTIMEBASE=1/1000\nSTART=1000\nEND=1500\ntitle=Three\n");
    // The metadata file becomes input 1. "-map 0" keeps the tone's audio from input 0, and
    // "-map_chapters 1" takes the chapters from the metadata file.
    return MakeTone(path, 1.5, {"-f", "ffmetadata", "-i", metadata, "-map", "0", "-map_chapters", "1", "-c:a", coder});
}

// Chapter times are in 100 ns units: 5 000 000 of them make 0.5 s.
constexpr std::int64_t kHalfSecond = 5'000'000;

} // namespace

// Each container's own way of marking chapters: the chapters follow the item before them.
TEST(JoinChaptersTest, InputsChaptersMoveToTheItemsPlace)
{
    TempFolder folder;
    const std::string lead = MakeTone(folder.File("lead.wav"), 0.5);
    const struct {
        const char* extension;
        const char* coder;
    } cases[] = {
        {"mka", "flac"}, {"m4b", "aac"}, {"mp3", "libmp3lame"}, {"ogg", "libvorbis"}, {"wma", "wmav2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extension);
        const std::string chaptered = MakeChaptered(folder, c.extension, c.coder);
        const std::string output = folder.File(std::string("joined-") + c.extension + ".wma");
        // The lead has no chapters, so it gets one named after its file stem. The chaptered file's
        // three chapters are moved by the lead's 0.5 s, which puts One at 0.5 s, Two at 1 s and
        // Three at 1.5 s.
        const Outcome outcome = Join({output, lead, chaptered});
        ASSERT_EQ(outcome.status, 0) << outcome.errors;
        EXPECT_EQ(ReadChapters(output),
                  (Chapters{{0, "lead"}, {kHalfSecond, "One"}, {2 * kHalfSecond, "Two"}, {3 * kHalfSecond, "Three"}}));
    }
}

TEST(JoinChaptersTest, OptionsChooseWhereChaptersComeFrom)
{
    TempFolder folder;
    const std::string lead = MakeTone(folder.File("lead.wav"), 0.5);
    const std::string chaptered = MakeChaptered(folder, "mka", "flac");
    const std::string first = MakeTone(folder.File("c1a.wav"), 0.5, {"-metadata", "title=Chapter 1"});
    const std::string second = MakeTone(folder.File("c1b.wav"), 0.5, {"-metadata", "title=Chapter 1"});
    const std::string third = MakeTone(folder.File("c2.wav"), 0.5, {"-metadata", "title=Chapter 2"});
    // Each line is an H:MM:SS[.mmm] time and a title. 0:00:02.250 becomes 22 500 000 units.
    const std::string list = MakeTextFile(folder.File("list.txt"), "0:00:00 Opening\n0:00:02.250 Middle\n");
    // lead, chaptered, c1a, c1b and c2 start at 0, 0.5, 2, 2.5 and 3 s.
    const std::vector<std::string> book{lead, chaptered, first, second, third};
    // By default, an input with its own chapters keeps them and every other input becomes one
    // chapter. Neighbours sharing a title merge, so c1a and c1b give one "Chapter 1" at 2 s, but
    // c1a, c2, c1b give three chapters, because only adjacent titles group. Under "inputs", the
    // lead still gets a chapter named after it, at 1.5 s when it comes last. Under "items", the
    // chaptered file is one chapter named "chaptered" and its own three are dropped.
    const struct {
        const char* what;
        std::vector<std::string> options;
        std::vector<std::string> inputs;
        Chapters chapters;
    } cases[] = {
        {"the inputs' own, else one an item, items of one title grouped",
         {},
         book,
         {{0, "lead"},
          {kHalfSecond, "One"},
          {2 * kHalfSecond, "Two"},
          {3 * kHalfSecond, "Three"},
          {4 * kHalfSecond, "Chapter 1"},
          {6 * kHalfSecond, "Chapter 2"}}},
        {"asked for the inputs' own",
         {"--chapters", "inputs"},
         {chaptered, lead},
         {{0, "One"}, {kHalfSecond, "Two"}, {2 * kHalfSecond, "Three"}, {3 * kHalfSecond, "lead"}}},
        {"one an item",
         {"--chapters", "items"},
         book,
         {{0, "lead"}, {kHalfSecond, "chaptered"}, {4 * kHalfSecond, "Chapter 1"}, {6 * kHalfSecond, "Chapter 2"}}},
        {"a title apart is a chapter of its own",
         {},
         {first, third, second},
         {{0, "Chapter 1"}, {kHalfSecond, "Chapter 2"}, {2 * kHalfSecond, "Chapter 1"}}},
        {"none", {"--chapters", "none"}, book, {}},
        {"none, as before", {"--no-chapters"}, book, {}},
        {"named in a file", {"--chapters-file", list}, book, {{0, "Opening"}, {22'500'000, "Middle"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string output = folder.File("joined.wma");
        // Options come first, then the output, then the inputs.
        std::vector<std::string> arguments = c.options;
        arguments.push_back(output);
        arguments.insert(arguments.end(), c.inputs.begin(), c.inputs.end());
        const Outcome outcome = Join(arguments);
        ASSERT_EQ(outcome.status, 0) << outcome.errors;
        // A successful join must print nothing at all on its error stream, not even a warning.
        EXPECT_EQ(outcome.errors, "");
        EXPECT_EQ(ReadChapters(output), c.chapters);
    }
}

// A list of chapters that does not fit the join is refused before anything is written, with
// the line at fault.
TEST(JoinChaptersTest, ChaptersFileWithABadLineIsRefused)
{
    TempFolder folder;
    const std::string first = MakeTone(folder.File("a.wav"), 0.5);
    const std::string second = MakeTone(folder.File("b.wav"), 0.5);
    const struct {
        const char* what;
        std::string text;
        std::string line;
    } cases[] = {
        {"a line that is no chapter", "0:00:00 Start\n0:00:0.5 Next\n",
         "line 2: expected H:MM:SS[.mmm] and a title, found \"0:00:0.5 Next\"."},
        {"a time past the end", "0:00:00 Start\n\n0:00:00.999 Last\n0:00:01 Beyond\n",
         "line 4: 0:00:01 is not before the end of the joined sound (0:00:01.000)."},
        {"times out of order", "0:00:00.5 Start\n0:00:00.2 Next\n",
         "line 2: 0:00:00.2 does not come after 0:00:00.5 on line 1."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Two 0.5 s inputs make a 1 s join, which is the end the time checks measure against.
        const std::string list = MakeTextFile(folder.File("list.txt"), c.text);
        const std::string output = folder.File("joined.wma");
        const Outcome outcome = Join({"--chapters-file", list, output, first, second});
        // A refused chapters file exits with 1, the status for inputs the join refuses.
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.errors, "tessaro-join: " + list + " " + c.line + "\n");
        // The list is checked before any output is created.
        EXPECT_FALSE(std::filesystem::exists(output));
    }
}
