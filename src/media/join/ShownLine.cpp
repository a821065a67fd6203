/*
 * Scans `text` once, matching names at each position and passing names and the text between them
 * to DisplayText separately.
 */
#include "src/media/join/ShownLine.h"

#include "platform/system/TextConversion.h"

#include <algorithm>

std::string ShownLine(std::string_view text, const std::vector<std::string>& names)
{
    std::vector<std::string_view> longestFirst(names.begin(), names.end());
    // An empty name would match everywhere without advancing the scan.
    std::erase(longestFirst, std::string_view());
    // Longest first, so find_if takes the longest name starting here: with "a" and "ab", "abc"
    // matches "ab".
    std::ranges::sort(longestFirst, [](std::string_view a, std::string_view b) { return a.size() > b.size(); });
    std::string shown;
    std::string rest;
    const auto flushRest = [&] {
        std::ranges::replace(rest, '\n', ' ');
        shown += DisplayText(rest);
        rest.clear();
    };
    for (std::size_t i = 0; i < text.size();) {
        const std::string_view here = text.substr(i);
        const auto name = std::ranges::find_if(longestFirst, [&](std::string_view n) { return here.starts_with(n); });
        if (name == longestFirst.end()) {
            rest += text[i++];
            continue;
        }
        flushRest();
        shown += DisplayText(*name, ControlCharacters::Escape);
        i += name->size();
    }
    flushRest();
    return shown;
}
