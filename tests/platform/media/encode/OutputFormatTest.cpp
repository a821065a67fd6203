/*
 * Checks that OutputFormat finds a format from a path's last extension in any letter case and
 * finds none for other paths, and that each listed format is found again by its own name and
 * extension and accepts the unasked value.
 */
#include "platform/media/encode/OutputFormat.h"

#include <gtest/gtest.h>

#include <string>

TEST(OutputFormatTest, ExtensionPicksTheFormatWhateverItsCase)
{
    struct Case {
        const char* path;
        const char* format; // nullptr: no format
    };
    // Rows without a format: a bare dot-name, an extension followed by another suffix, and a
    // dotted folder name.
    const Case cases[] = {
        {"/music/book.m4b", "m4b"}, {"Song.MP3", "mp3"},      {"a.b/c.Flac", "flac"},  {"x.opus", "opus"},
        {"x.mka", "mka"},           {"x.m4a", "m4a"},         {"x.wma", "wma"},        {"x.xyz", nullptr},
        {"noextension", nullptr},   {"/music/.mp3", nullptr}, {"x.mp3.part", nullptr}, {"folder.mp3/x", nullptr},
    };
    for (const Case& row : cases) {
        const OutputFormat* found = OutputFormat::ForPath(row.path);
        // Comparing names, with none standing for no match, makes a failure print a readable name
        // rather than a pointer.
        EXPECT_EQ(found ? std::string(found->name) : std::string("none"), row.format ? row.format : "none") << row.path;
    }
}

TEST(OutputFormatTest, EveryFormatIsFoundByItsNameAndExtensionAndTakesItsDefault)
{
    for (const OutputFormat& format : OutputFormat::All()) {
        EXPECT_EQ(OutputFormat::ForName(format.name), &format);
        EXPECT_EQ(OutputFormat::ForPath(std::string("a") + format.extension), &format);
        EXPECT_TRUE(format.Accepts(OutputFormat::kUnasked));
        // Fixed formats are checked only for the unasked value; the others must take their default
        // and refuse one step past either end of their range.
        if (format.quality != OutputQuality::Fixed) {
            EXPECT_TRUE(format.Accepts(format.defaultQuality)) << format.name;
            EXPECT_FALSE(format.Accepts(format.lowestQuality - 1)) << format.name;
            EXPECT_FALSE(format.Accepts(format.highestQuality + 1)) << format.name;
        }
    }
    EXPECT_EQ(OutputFormat::ExtensionList(), ".wma, .m4b, .m4a, .opus, .mka, .mp3, .flac");
}
