/*
 * Parses allow-list text into test names and filters skipped tests by it; SkipRecorder collects
 * skipped names in the same "Suite.Test" form the list uses.
 */
#include "tests/support/SkipRule.h"

#include <algorithm>
#include <sstream>

namespace {

std::string_view Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

} // namespace

std::vector<std::string> UnallowedSkips(const std::vector<std::string>& skipped, std::string_view allowList)
{
    std::vector<std::string> allowed;
    while (!allowList.empty()) {
        const auto end = allowList.find('\n');
        std::string_view line = allowList.substr(0, end);
        // The last line needs no trailing newline: with npos, substr takes the rest and the empty
        // remainder ends the loop.
        allowList = end == std::string_view::npos ? std::string_view() : allowList.substr(end + 1);
        // A '#' anywhere cuts the rest; e.g. "  A.B  # slow\r" becomes "A.B".
        line = Trimmed(line.substr(0, line.find('#')));
        if (!line.empty()) {
            allowed.emplace_back(line);
        }
    }
    std::vector<std::string> unallowed;
    for (const std::string& test : skipped) {
        if (std::find(allowed.begin(), allowed.end(), test) == allowed.end()) {
            unallowed.push_back(test);
        }
    }
    return unallowed;
}

void SkipRecorder::OnTestEnd(const ::testing::TestInfo& test)
{
    if (test.result() && test.result()->Skipped()) {
        m_skipped.push_back(std::string(test.test_suite_name()) + "." + test.name());
    }
}
