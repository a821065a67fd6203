// The output frame rates the options offer, and how a stored or typed rate is read back.
// The main dialog reads the stored index and rate with it and the options dialog fills its
// list from it, so both always agree. Constant data and pure functions; any thread.
#pragma once

#include <span>
#include <string_view>

class FrameRateTable {
public:
    struct Entry {
        const char* label;
        double rate; // 0 for the custom entry, whose rate is typed or stored
    };

    static constexpr int kCustomIndex = 5;
    static constexpr double kDefaultRate = 23.976;

    static std::span<const Entry> Entries();

    // The rate of `index`: the fixed rates from the table, `customRate` for the custom entry,
    // and the first rate for an index the table does not know (with `index` set to 0).
    static double RateOf(int& index, double customRate);

    // The decimal number `text` starts with (after blanks), or 0 when it starts with none or
    // with something that is no finite number ("inf", "nan"). The decimal point is '.',
    // whatever the desktop's language, so a stored rate reads the same everywhere.
    static double LeadingDecimal(std::string_view text);
};
