/*
 * Keeps the offered frame rates in list order, and reads a rate back from a stored index or from
 * text.
 */
#include "src/ui/settings/FrameRateTable.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace {

// The custom entry must stay last, at kCustomIndex, with rate 0; the static_assert ties the
// table's size to that index.
constexpr FrameRateTable::Entry kEntries[] = {
    {"23.976", 23.976}, {"24", 24.0}, {"25", 25.0}, {"29.97", 29.97}, {"30", 30.0}, {"Custom frame rate", 0.0},
};
static_assert(std::size(kEntries) == FrameRateTable::kCustomIndex + 1, "the custom entry comes last");

} // namespace

std::span<const FrameRateTable::Entry> FrameRateTable::Entries()
{
    return kEntries;
}

// Index 5 returns customRate as given. An index of 7 or -1 is reset to 0, and 23.976 is returned.
double FrameRateTable::RateOf(int& index, double customRate)
{
    if (index == kCustomIndex) {
        return customRate;
    }
    if (index < 0 || index > kCustomIndex) {
        index = 0;
    }
    return kEntries[index].rate;
}

// from_chars skips no blanks and takes no '+', so both are stepped over here. "  +29.97fps" gives
// 29.97; "abc" or "inf" gives 0.
double FrameRateTable::LeadingDecimal(std::string_view text)
{
    const char* first = text.data();
    const char* last = first + text.size();
    while (first != last && std::isspace(static_cast<unsigned char>(*first))) {
        ++first;
    }
    if (first != last && *first == '+') {
        ++first;
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end == first || !std::isfinite(value)) {
        return 0.0;
    }
    return value;
}
