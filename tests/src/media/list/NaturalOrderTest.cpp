#include "src/media/list/NaturalOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Names a person numbered sort as they read them; the order is total, so names that read
// alike still come in one order every time.
TEST(NaturalOrderTest, NumbersCompareByValue)
{
    // The cases include digit runs past any integer type, leading zeros that still differ from the
    // plain value, and bytes from 0x80 up sorting after ASCII by raw value.
    const struct {
        const char* what;
        std::vector<std::string> sorted;
    } cases[] = {
        {"plain numbers", {"1.mp3", "2.mp3", "9.mp3", "10.mp3", "11.mp3", "100.mp3"}},
        {"numbers inside names", {"Track 2 - b.mp3", "Track 10 - a.mp3", "track 11.mp3"}},
        {"disc folders", {"CD1/", "CD2/", "CD10/", "Disc 1", "Disc 2", "Disc 10"}},
        {"leading zeros read as their value", {"01", "1", "002", "2", "010"}},
        {"case does not matter, then bytes decide", {"Apple", "apple", "banana", "Cherry"}},
        {"a longer name after its start", {"part", "part 1", "part 1a", "part 2"}},
        {"numbers beyond any integer",
         {"x99999999999999999999998", "x99999999999999999999999", "x100000000000000000000000"}},
        {"punctuation and digits", {"a-1", "a.1", "a1", "a_1"}},
        {"bytes beyond ASCII by their value", {"zeta", "\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> names = c.sorted;
        std::reverse(names.begin(), names.end());
        std::sort(names.begin(), names.end(), NaturalLess());
        EXPECT_EQ(names, c.sorted);
        for (std::size_t i = 0; i + 1 < c.sorted.size(); ++i) {
            // Checking both directions and self-equality catches a comparer that is not
            // antisymmetric, which std::sort needs for its strict weak order.
            EXPECT_LT(NaturalCompare(c.sorted[i], c.sorted[i + 1]), 0) << c.sorted[i] << " < " << c.sorted[i + 1];
            EXPECT_GT(NaturalCompare(c.sorted[i + 1], c.sorted[i]), 0);
        }
        EXPECT_EQ(NaturalCompare(c.sorted[0], c.sorted[0]), 0);
    }
}
