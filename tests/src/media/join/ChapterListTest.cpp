/*
 * Checks how ChapterList turns text into chapters: each non-blank line holds an H:MM:SS[.mmm]
 * time, white space and a title, and becomes a NamedChapter whose time counts kUnitsPerSecond
 * units a second, so 0:00:00.5 is 5,000,000 units. Parse takes the text and a name that its
 * messages quote. Load reads a file and reports a failed read through the same Problem string.
 * CheckLength then checks parsed times against a joined length. A refused list carries a problem
 * and no chapters.
 */
#include "src/media/join/ChapterList.h"

#include "tests/support/MediaFixtures.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Fractions scale by their digit count: .125 is an eighth of a second, so 0:00:02.125 gives
// 21,250,000 units, and 12:00:05 is 43,205 seconds.
TEST(ChapterListTest, ReadsTimesAndTitles)
{
    const struct {
        const char* what;
        std::string text;
        // Titles are compared after the tabs and spaces around them are trimmed.
        std::vector<NamedChapter> chapters;
    } cases[] = {
        {"whole seconds",
         "0:00:00 Intro\n0:01:30 Part One\n12:00:05 Late\n",
         {{0, "Intro"}, {90 * kUnitsPerSecond, "Part One"}, {43'205 * kUnitsPerSecond, "Late"}}},
        {"fractions of up to three digits",
         "0:00:00.5 A\n0:00:01.25 B\n0:00:02.125 C",
         {{5'000'000, "A"}, {12'500'000, "B"}, {21'250'000, "C"}}},
        {"byte-order mark, Windows line ends, blank lines, tabs and spaces",
         "\xEF\xBB\xBF  0:00:00\tOne two \r\n\r\n   \n0:00:03   Three\r\n",
         {{0, "One two"}, {3 * kUnitsPerSecond, "Three"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ChapterList list = ChapterList::Parse(c.text, "list.txt");
        EXPECT_EQ(list.Problem(), "");
        EXPECT_EQ(list.Chapters(), c.chapters);
    }
}

// A list that breaks a rule is refused whole, naming the file, the line and what is wrong.
TEST(ChapterListTest, RefusesABadLineNamingIt)
{
    // The cases break one rule each: the shape 1:5, minutes of 60, four fraction digits, no title,
    // no space before the title, title first, a time equal to the one before (0:00:05 and
    // 0:00:05.000), or only blank lines. Line numbers count blank lines too.
    const struct {
        std::string text;
        std::string problem;
    } cases[] = {
        {"0:00:00 A\n1:5 B\n", "list.txt line 2: expected H:MM:SS[.mmm] and a title, found \"1:5 B\"."},
        {"0:00:00 A\n\n0:60:00 B\n", "list.txt line 3: expected H:MM:SS[.mmm] and a title, found \"0:60:00 B\"."},
        {"0:00:00.1234 A\n", "list.txt line 1: expected H:MM:SS[.mmm] and a title, found \"0:00:00.1234 A\"."},
        {"0:00:10\n", "list.txt line 1: expected H:MM:SS[.mmm] and a title, found \"0:00:10\"."},
        {"0:00:10Intro\n", "list.txt line 1: expected H:MM:SS[.mmm] and a title, found \"0:00:10Intro\"."},
        {"Intro 0:00:00\n", "list.txt line 1: expected H:MM:SS[.mmm] and a title, found \"Intro 0:00:00\"."},
        {"0:00:05 A\n0:00:05.000 B\n", "list.txt line 2: 0:00:05.000 does not come after 0:00:05 on line 1."},
        {"\n \r\n", "list.txt holds no chapters."},
    };
    for (const auto& c : cases) {
        const ChapterList list = ChapterList::Parse(c.text, "list.txt");
        EXPECT_EQ(list.Problem(), c.problem) << c.text;
        // Refused whole: even the good first line yields no chapter.
        EXPECT_TRUE(list.Chapters().empty());
    }
}

TEST(ChapterListTest, TimesMustLieBeforeTheJoinsEnd)
{
    const ChapterList list = ChapterList::Parse("0:00:00 A\n\n0:00:09.999 B\n0:00:10 C\n", "list.txt");
    ASSERT_EQ(list.Problem(), "");
    // A chapter must start strictly before the end: one unit past 10 s admits the 10 s chapter,
    // while exactly 10 s refuses it.
    EXPECT_EQ(list.CheckLength(10 * kUnitsPerSecond + 1), "");
    EXPECT_EQ(list.CheckLength(10 * kUnitsPerSecond),
              "list.txt line 4: 0:00:10 is not before the end of the joined sound (0:00:10.000).");
    EXPECT_EQ(list.CheckLength(99'990'000),
              "list.txt line 3: 0:00:09.999 is not before the end of the joined sound (0:00:09.999).");
}

TEST(ChapterListTest, FileThatCannotBeReadGivesItsReason)
{
    TempFolder folder;
    EXPECT_EQ(ChapterList::Load(folder.File("none.txt")).Problem(),
              "Cannot read " + folder.File("none.txt") + ": No such file or directory.");
    EXPECT_EQ(ChapterList::Load(folder.Path().string()).Problem(),
              "Cannot read " + folder.Path().string() + ": it is a folder, not a file.");
    // A readable file gives its chapters, with 0:00:01.5 as 15,000,000 units.
    const std::string file = MakeTextFile(folder.File("list.txt"), "0:00:00 Start\n0:00:01.5 Next\n");
    EXPECT_EQ(ChapterList::Load(file).Chapters(), (std::vector<NamedChapter>{{0, "Start"}, {15'000'000, "Next"}}));
}
