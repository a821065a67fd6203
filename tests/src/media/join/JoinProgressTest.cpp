// What the window's tip and the command line's line say about a running join, from the
// position against a known timeline and the wall time so far.
#include "src/media/join/JoinProgress.h"

#include <gtest/gtest.h>

namespace {

// The same one-second length under a shorter name for the cases.
constexpr REFERENCE_TIME kSecond = kUnitsPerSecond;

// Fraction is position over total, capped at 1, and 1 for an empty timeline. Percent rounds down:
// 0.999 gives 99. Speed uses the capped position: 10 s over 2 s gives x5.0, not x6.0. The time
// left is the remaining timeline over that speed: 6 s at x2.0 is 0:03. After only 0.5 s, or while
// nothing is written, the text says "estimating" instead.
TEST(JoinProgress, FractionPercentAndEstimateFromPositionAgainstTheTimeline)
{
    struct Case {
        const char* name;
        REFERENCE_TIME position;
        REFERENCE_TIME total;
        double elapsed;
        double fraction;
        int percent;
        const char* tip;
        const char* line;
    };
    const Case cases[] = {
        {"at the start", 0, 10 * kSecond, 0.0, 0.0, 0, "0% written, estimating the time left", "  0%  estimating"},
        {"nothing written after a while", 0, 10 * kSecond, 5.0, 0.0, 0, "0% written, estimating the time left",
         "  0%  estimating"},
        {"too early to tell", 5 * kSecond, 10 * kSecond, 0.5, 0.5, 50, "50% written, estimating the time left",
         " 50%  estimating"},
        {"twice real time", 4 * kSecond, 10 * kSecond, 2.0, 0.4, 40, "40% written, about 0:03 left",
         " 40%  x2.0  0:03 left"},
        {"an hour to go", 1 * kSecond, 3601 * kSecond, 1.0, 1.0 / 3601, 0, "0% written, about 1:00:00 left",
         "  0%  x1.0  1:00:00 left"},
        {"just short of the end", 9990 * kSecond / 1000, 10 * kSecond, 10.0, 0.999, 99, "99% written, about 0:01 left",
         " 99%  x1.0  0:01 left"},
        {"past the end counts as the end", 12 * kSecond, 10 * kSecond, 2.0, 1.0, 100, "100% written, about 0:00 left",
         "100%  x5.0  0:00 left"},
        {"a short run's end", 3 * kSecond, 3 * kSecond, 0.25, 1.0, 100, "100% written, about 0:00 left",
         "100%  x12.0  0:00 left"},
        {"empty timeline", 0, 0, 0.0, 1.0, 100, "100% written, about 0:00 left", "100%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JoinProgress progress(c.position, c.total, c.elapsed);
        EXPECT_DOUBLE_EQ(progress.Fraction(), c.fraction);
        EXPECT_EQ(progress.Percent(), c.percent);
        EXPECT_EQ(progress.TipText(), c.tip);
        EXPECT_EQ(progress.LineText(), c.line);
    }
}

// Seconds are rounded up (0.2 gives 0:01, 59.2 gives 1:00), negative input shows 0:00, and the
// hours field has no upper limit (360000 s gives 100:00:00).
TEST(JoinProgress, TimeLeftIsRoundedUpAndShowsHoursOnlyWhenThereAreAny)
{
    struct Case {
        double seconds;
        const char* text;
    };
    const Case cases[] = {{0.0, "0:00"},       {0.2, "0:01"},           {59.2, "1:00"}, {3599.0, "59:59"},
                          {3725.0, "1:02:05"}, {360000.0, "100:00:00"}, {-3.0, "0:00"}};
    for (const Case& c : cases) {
        EXPECT_EQ(JoinProgress::FormatSeconds(c.seconds), c.text) << c.seconds;
    }
}

} // namespace
