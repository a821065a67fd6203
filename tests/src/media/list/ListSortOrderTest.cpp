/*
 * Checks ListSortOrder. Order returns indices into the given entries, by natural name order or by
 * disc tag then track tag, and LeadingNumber reads a tag's leading count. Each ordering case is
 * fed both reversed and rotated, so a result cannot hold by chance of the input order.
 */
#include "src/media/list/ListSortOrder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Each case lists its entries in the order they should end up in; the sort is given them
// reversed and in a shuffled order.
TEST(ListSortOrderTest, OrdersByTagsOrByName)
{
    using Entry = ListSortOrder::Entry;
    // Entries are path, disc tag and track tag; only the resulting paths are compared.
    const struct {
        const char* what;
        ListSort by;
        std::vector<Entry> sorted;
    } cases[] = {
        {"names in natural order",
         ListSort::Name,
         {{"/b/1.mp3", "", ""}, {"/b/2.mp3", "", ""}, {"/b/10.mp3", "", ""}, {"/b/CD2/1.mp3", "", ""}}},
        {"names ignore the tags", ListSort::Name, {{"/b/a.mp3", "1", "9"}, {"/b/b.mp3", "1", "1"}}},
        {"disc, then track",
         ListSort::Tags,
         {{"/x/z.mp3", "1", "1"}, {"/x/a.mp3", "1", "2/12"}, {"/x/y.mp3", "1", "10"}, {"/x/b.mp3", "2/2", "01"}}},
        {"without a disc tag the folders keep their tracks together",
         ListSort::Tags,
         {{"/b/CD1/x.mp3", "", "1"},
          {"/b/CD1/w.mp3", "", "2"},
          {"/b/CD2/v.mp3", "", "1"},
          {"/b/CD2/u.mp3", "", "2"},
          {"/b/CD10/t.mp3", "", "1"}}},
        {"files without numbers follow, by name",
         ListSort::Tags,
         {{"/b/9.mp3", "", "1"}, {"/b/8.mp3", "", "2"}, {"/b/2.mp3", "", ""}, {"/b/10.mp3", "", "x"}}},
        {"numbered discs before files without one",
         ListSort::Tags,
         {{"/b/z.mp3", "1", "3"}, {"/b/y.mp3", "2", "1"}, {"/b/a.mp3", "", "1"}}},
        {"equal numbers follow the names", ListSort::Tags, {{"/b/a 2.mp3", "1", "1"}, {"/b/a 10.mp3", "1", "1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool reversed : {true, false}) {
            std::vector<Entry> given = c.sorted;
            if (reversed) {
                std::reverse(given.begin(), given.end());
            } else {
                // Rotating by half puts the second half first, so four entries become 3, 4, 1, 2.
                std::rotate(given.begin(), given.begin() + static_cast<std::ptrdiff_t>(given.size() / 2), given.end());
            }
            std::vector<std::string> result;
            // Order yields indices into `given`, not entries, so the paths are looked up there.
            for (const std::size_t index : ListSortOrder::Order(given, c.by)) {
                result.push_back(given[index].path);
            }
            std::vector<std::string> expected;
            for (const Entry& entry : c.sorted) {
                expected.push_back(entry.path);
            }
            EXPECT_EQ(result, expected);
        }
    }
}

TEST(ListSortOrderTest, ReadsTheLeadingNumberOfATag)
{
    // Leading spaces and leading zeros are passed over; a sign, a leading letter, an empty tag or
    // the twelve-digit run gives no number.
    const struct {
        const char* tag;
        std::optional<unsigned> number;
    } cases[] = {
        {"7", 7u},          {"07", 7u},           {" 3/12", 3u},        {"12 of 20", 12u},
        {"", std::nullopt}, {"A1", std::nullopt}, {"-2", std::nullopt}, {"123456789012", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ListSortOrder::LeadingNumber(c.tag), c.number) << c.tag;
    }
}
