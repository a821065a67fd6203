// The rule that keeps a skipped test from passing unseen in CI.
#include "tests/support/SkipRule.h"

#include <gtest/gtest.h>

namespace {

// According to these cases, the list takes one name per line, '#' starts a comment, and blanks,
// tabs and a trailing CR are ignored.
TEST(SkipRuleTest, OnlyTestsOnTheAllowListMaySkip)
{
    const std::string allowList = "# why each may skip\n"
                                  "WmaFileEncoderTest.DiskFull   # a machine without /dev/full\n"
                                  "\n"
                                  "  FileWriterTest.DiskFull\t# the same\r\n"
                                  "# WmaGStreamerReadTest.Plays  (commented out: not allowed)\n";
    struct Case {
        const char* name;
        std::vector<std::string> skipped;
        std::vector<std::string> unallowed;
    };
    // Each case gives the skipped names as input and the unallowed names that should come back, in
    // the same order.
    const Case cases[] = {
        {"no skip", {}, {}},
        {"allowed skips, spaces and comments around them",
         {"WmaFileEncoderTest.DiskFull", "FileWriterTest.DiskFull"},
         {}},
        {"a commented-out entry allows nothing", {"WmaGStreamerReadTest.Plays"}, {"WmaGStreamerReadTest.Plays"}},
        {"a name must match whole",
         {"WmaFileEncoderTest.Disk", "FileWriterTest.DiskFullAgain"},
         {"WmaFileEncoderTest.Disk", "FileWriterTest.DiskFullAgain"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UnallowedSkips(c.skipped, allowList), c.unallowed);
    }
    // An empty allow-list lets no skip through.
    EXPECT_EQ(UnallowedSkips({"A.B"}, ""), std::vector<std::string>{"A.B"});
}

} // namespace
