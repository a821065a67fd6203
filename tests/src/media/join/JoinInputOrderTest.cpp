// The order tessaro-join joins its inputs in: a folder's files in natural order disc by disc,
// and the whole list sorted by name or by tags when asked. Shown by the joined file's chapters,
// one an input, named after the files.
#include "src/media/join/CommandLineJoin.h"
#include "src/media/join/JoinArguments.h"

#include "tests/src/media/join/OutputChapters.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Result of one command-line run: the exit status and all text written to the error stream.
// Standard output is captured but not kept.
struct Outcome {
    int status;
    std::string errors;
};

// Runs CommandLineJoin with both streams pointed at in-memory buffers, so nothing reaches the
// console and the test can compare the error text exactly.
Outcome Join(const std::vector<std::string>& arguments)
{
    std::ostringstream output;
    std::ostringstream errors;
    CommandLineJoin join(output, errors);
    const int status = join.Run(arguments);
    return {status, errors.str()};
}

// The chapters' names, which are the inputs' file names, in the joined file's order; checks
// that each starts where the inputs of `seconds` each put it.
std::vector<std::string> JoinedNames(const std::string& output, double seconds)
{
    std::vector<std::string> names;
    const auto chapters = ReadChapters(output);
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        // Chapter starts are in units of 10,000,000 per second. Adding 0.5 before truncating
        // absorbs floating-point error: for i = 3 and 0.2 s, 3 × 0.2 × 10^7 is
        // 6,000,000.000000001, which becomes 6,000,000.
        EXPECT_EQ(chapters[i].first, static_cast<std::int64_t>(i * seconds * 10'000'000 + 0.5)) << chapters[i].second;
        names.push_back(chapters[i].second);
    }
    return names;
}

// Makes a 0.2 s, 440 Hz sine at 44.1 kHz with ffmpeg's lavfi input. The path comes last, so ffmpeg
// picks the format from its extension. A failure is only an expectation, so the test goes on, and
// the path is returned for chaining.
std::string MakeTone(const std::string& path, const std::vector<std::string>& tags = {})
{
    std::vector<std::string> arguments{"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=0.2"};
    for (const std::string& tag : tags) {
        // Each tag goes to ffmpeg as its own "-metadata key=value" pair.
        arguments.insert(arguments.end(), {"-metadata", tag});
    }
    arguments.push_back(path);
    EXPECT_TRUE(RunFfmpeg(arguments)) << path;
    return path;
}

} // namespace

// A book ripped disc by disc, named as a shell would sort it wrongly: joined CD1 then CD2,
// each in the order of its numbers; the cover and the notes are left out and counted.
TEST(JoinInputOrderTest, FolderJoinsItsFilesInNaturalOrder)
{
    TempFolder folder;
    // Every input is a copy of this one tone, so each lasts 0.2 s and the chapters fall at
    // multiples of 0.2 s.
    const std::string tone = MakeTone(folder.File("tone.wav"));
    const std::filesystem::path book = folder.Path() / "Book";
    // Plain string order would put 10 before 2 and would mix the discs. Natural order gives 1, 2,
    // 10 within CD1, then CD2.
    for (const char* name : {"CD1/1.wav", "CD1/2.wav", "CD1/10.wav", "CD2/1.wav", "CD2/3.wav"}) {
        // Creating an existing parent again is harmless, so CD1 can be named three times.
        std::filesystem::create_directories((book / name).parent_path());
        std::filesystem::copy_file(tone, book / name);
    }
    // One file that is neither sound nor video sits at the top and one sits inside CD1, so the "2
    // files" count must span the subfolders.
    MakeTextFile((book / "cover.jpg").string(), "not a picture");
    MakeTextFile((book / "CD1" / "notes.txt").string(), "read me");
    const std::string output = folder.File("book.wma");
    const Outcome outcome = Join({output, book.string()});
    ASSERT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_EQ(outcome.errors, "tessaro-join: 2 files in " + book.string() + " are not sound or video; left out.\n");
    // Chapter names carry neither folder nor extension, so "1" appears once for each disc.
    EXPECT_EQ(JoinedNames(output, 0.2), (std::vector<std::string>{"1", "2", "10", "1", "3"}));

    // Beside files named on their own, the folder's files stand in its place.
    const std::string before = MakeTone(folder.File("before.wav"));
    const std::string mixed = folder.File("mixed.wma");
    // The folder stands in the middle of the list; only its CD2 files are expanded in place
    // between the two named files.
    ASSERT_EQ(Join({mixed, before, (book / "CD2").string(), tone}).status, 0);
    EXPECT_EQ(JoinedNames(mixed, 0.2), (std::vector<std::string>{"before", "1", "3", "tone"}));
}

TEST(JoinInputOrderTest, FolderWithoutSoundIsRefused)
{
    TempFolder folder;
    std::filesystem::create_directory(folder.Path() / "Empty");
    MakeTextFile(folder.File("Empty/notes.txt"), "nothing to hear");
    const std::string output = folder.File("out.wma");
    const Outcome outcome = Join({output, folder.File("Empty")});
    // A refused folder gives status 1, unlike the status 2 of a usage error.
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.errors,
              "tessaro-join: No sound or video file in " + folder.File("Empty") + " (1 file of other kinds).\n");
    // The refusal comes before OUTPUT is created.
    EXPECT_FALSE(std::filesystem::exists(output));
}

TEST(JoinInputOrderTest, SortOrdersTheInputs)
{
    TempFolder folder;
    // The names and track tags are chosen so each order differs: as given 10, 2, 1; by name 1, 2,
    // 10; by tag track 1/3 is "10", 2/3 is "1" and 3/3 is "2".
    const std::string ten = MakeTone(folder.File("10.flac"), {"track=1/3"});
    const std::string two = MakeTone(folder.File("2.flac"), {"track=3/3"});
    const std::string one = MakeTone(folder.File("1.flac"), {"track=2/3"});
    const struct {
        std::vector<std::string> options;
        std::vector<std::string> names;
    } cases[] = {
        {{}, {"10", "2", "1"}},
        {{"--sort", "name"}, {"1", "2", "10"}},
        {{"--sort", "tags"}, {"10", "1", "2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        // Every case writes the same output path, each run replacing the previous one.
        const std::string output = folder.File("sorted.wma");
        std::vector<std::string> arguments = c.options;
        // The options come first, then the output, then the inputs in the given order.
        arguments.insert(arguments.end(), {output, ten, two, one});
        const Outcome outcome = Join(arguments);
        ASSERT_EQ(outcome.status, 0) << outcome.errors;
        EXPECT_EQ(JoinedNames(output, 0.2), c.names);
    }
}

// Checks only what Parse makes of the strings. "--chapters inputs" gives Marked, the same as no
// chapters option, and options are accepted after the positional arguments. In the error cases,
// chaptersFile still keeps the value that was parsed.
TEST(JoinOptionsTest, OptionsChooseOrderAndChapters)
{
    const struct {
        std::vector<std::string> arguments;
        std::optional<ListSort> sort;
        JoinChapters chapters;
        std::string chaptersFile;
        std::string problem;
    } cases[] = {
        {{"o", "i"}, std::nullopt, JoinChapters::Marked, "", ""},
        {{"--sort", "tags", "o", "i"}, ListSort::Tags, JoinChapters::Marked, "", ""},
        {{"o", "i", "--sort", "name"}, ListSort::Name, JoinChapters::Marked, "", ""},
        {{"--chapters", "inputs", "o", "i"}, std::nullopt, JoinChapters::Marked, "", ""},
        {{"--chapters", "items", "o", "i"}, std::nullopt, JoinChapters::Items, "", ""},
        {{"--chapters", "none", "--no-chapters", "o", "i"}, std::nullopt, JoinChapters::None, "", ""},
        {{"--chapters-file", "c.txt", "o", "i"}, std::nullopt, JoinChapters::Named, "c.txt", ""},
        {{"--sort", "size", "o", "i"}, std::nullopt, JoinChapters::Marked, "", "--sort takes tags or name, not size"},
        {{"--chapters", "all", "o", "i"},
         std::nullopt,
         JoinChapters::Marked,
         "",
         "--chapters takes inputs, items or none, not all"},
        {{"--chapters", "items", "--no-chapters", "o", "i"},
         std::nullopt,
         JoinChapters::Marked,
         "",
         "--no-chapters and --chapters items ask for different chapters"},
        {{"--chapters-file", "c.txt", "--no-chapters", "o", "i"},
         std::nullopt,
         JoinChapters::Marked,
         "c.txt",
         "--chapters-file names the chapters; it goes with neither --chapters nor --no-chapters"},
        {{"o", "i", "--chapters-file"}, std::nullopt, JoinChapters::Marked, "", "option --chapters-file needs a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const JoinArguments parsed = JoinArguments::Parse(c.arguments);
        EXPECT_EQ(parsed.problem, c.problem);
        // Request is Join exactly when no problem was found; otherwise it is WrongUsage.
        EXPECT_EQ(parsed.request, c.problem.empty() ? JoinRequest::Join : JoinRequest::WrongUsage);
        EXPECT_EQ(parsed.sort, c.sort);
        EXPECT_EQ(parsed.description.chapters, c.chapters);
        EXPECT_EQ(parsed.chaptersFile, c.chaptersFile);
    }
}
