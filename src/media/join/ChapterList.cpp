/*
 * Reads a chapter file, or parses text directly, into time-ordered lines. Each line keeps its line
 * number and the time as written, so later messages can cite them. Digits and TimeAt parse a time
 * strictly. Parse stops at the first broken rule, and Fail turns it into the single problem
 * sentence and empties the lines. CheckLength can only be asked once the joined length is known.
 */
#include "src/media/join/ChapterList.h"

#include "src/media/join/JoinInputCheck.h"
#include "src/media/list/MediaItem.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

// More than any list of chapters a person writes; a larger file is some other file.
constexpr std::streamoff kLargestList = std::streamoff{4} * 1024 * 1024;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads `count` digits (or, with count 0, one to `most`) at `at`.
std::optional<std::int64_t> Digits(std::string_view text, std::size_t& at, std::size_t count, std::size_t most = 0)
{
    // With `count` set, exactly that many digits are needed; with `most`, one to that many. A
    // digit right after the run fails rather than being cut off, so "123" read as two digits is
    // refused.
    const std::size_t first = at;
    const std::size_t limit = count != 0 ? count : most;
    std::int64_t value = 0;
    while (at < text.size() && at - first < limit && IsDigit(text[at])) {
        value = value * 10 + (text[at] - '0');
        ++at;
    }
    const std::size_t read = at - first;
    if (read == 0 || (count != 0 && read != count) || (at < text.size() && IsDigit(text[at]))) {
        return std::nullopt;
    }
    return value;
}

// "H:MM:SS[.mmm]" at the start of `text`, in 100 ns units; `end` is where it stops.
std::optional<REFERENCE_TIME> TimeAt(std::string_view text, std::size_t& end)
{
    std::size_t at = 0;
    // Hours take one to five digits; minutes and seconds take exactly two each, 00 to 59. The
    // `at++` steps past each colon.
    const auto hours = Digits(text, at, 0, 5);
    if (!hours || at >= text.size() || text[at++] != ':') {
        return std::nullopt;
    }
    const auto minutes = Digits(text, at, 2);
    if (!minutes || *minutes > 59 || at >= text.size() || text[at++] != ':') {
        return std::nullopt;
    }
    const auto seconds = Digits(text, at, 2);
    if (!seconds || *seconds > 59) {
        return std::nullopt;
    }
    std::int64_t milliseconds = 0;
    if (at < text.size() && text[at] == '.') {
        const std::size_t fraction = ++at;
        const auto digits = Digits(text, at, 0, 3);
        if (!digits) {
            return std::nullopt;
        }
        milliseconds = *digits;
        // A short fraction is scaled up to milliseconds: ".5" reads one digit, and the loop
        // multiplies by 10 twice, giving 500. ".25" gives 250.
        for (std::size_t scale = at - fraction; scale < 3; ++scale) {
            milliseconds *= 10;
        }
    }
    // `end` is written only on success; on failure the caller's value is left as it was.
    end = at;
    // Example: "1:02:03.5" is 3723 seconds plus 500 ms, the latter being 5,000,000 units.
    return ((*hours * 60 + *minutes) * 60 + *seconds) * kUnitsPerSecond + milliseconds * 10'000;
}

} // namespace

ChapterList ChapterList::Load(const std::string& path)
{
    ChapterList list;
    list.m_name = path;
    // The common input check comes first, and its sentence is used unchanged.
    if (std::string problem = JoinInputCheck::Problem(path); !problem.empty()) {
        list.m_problem = std::move(problem);
        return list;
    }
    std::ifstream file(path, std::ios::binary);
    file.seekg(0, std::ios::end);
    // A stream that failed to open or seek gives -1, and the reason comes from errno.
    const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : -1;
    if (size < 0) {
        list.m_problem = "Cannot read " + path + ": " + std::strerror(errno) + ".";
        return list;
    }
    // The size is checked before reading, so a huge file is never loaded into memory.
    if (size > kLargestList) {
        list.m_problem = "Cannot read " + path + ": it is too large for a list of chapters.";
        return list;
    }
    // The stream is rewound from the end before the whole file is copied into a string.
    file.seekg(0);
    std::ostringstream text;
    text << file.rdbuf();
    return Parse(text.str(), path);
}

ChapterList ChapterList::Parse(std::string_view text, const std::string& name)
{
    ChapterList list;
    list.m_name = name;
    // Only a UTF-8 byte-order mark at the very start is dropped.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    int number = 0;
    while (!text.empty()) {
        // Every line is counted, blank ones included, so the numbers in messages match the file.
        ++number;
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        // A last line without a newline is taken whole, and the loop ends.
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        // Trailing blanks and a carriage return are trimmed first. This keeps titles free of
        // trailing spaces and turns a time with only spaces after it into a line without a title.
        while (!line.empty() && (IsBlank(line.back()) || line.back() == '\r')) {
            line.remove_suffix(1);
        }
        while (!line.empty() && IsBlank(line.front())) {
            line.remove_prefix(1);
        }
        if (line.empty()) {
            continue;
        }
        std::size_t end = 0;
        const std::optional<REFERENCE_TIME> start = TimeAt(line, end);
        std::size_t title = end;
        while (title < line.size() && IsBlank(line[title])) {
            ++title;
        }
        // Three cases fail here: an unreadable time, a time run straight into the title
        // ("0:01:00Intro"), and a time with no title at all.
        if (!start || title == end || title == line.size()) {
            list.Fail(number, "expected H:MM:SS[.mmm] and a title, found \"" + std::string(line) + "\"");
            return list;
        }
        const std::string time(line.substr(0, end));
        // Times must rise strictly, so a repeat of the previous time is refused as well.
        if (!list.m_lines.empty() && *start <= list.m_lines.back().chapter.start) {
            list.Fail(number,
                      time + " does not come after " + list.m_lines.back().time + " on line " +
                          std::to_string(list.m_lines.back().number));
            return list;
        }
        list.m_lines.push_back({{*start, std::string(line.substr(title))}, number, time});
    }
    if (list.m_lines.empty()) {
        // An empty or all-blank file is refused, with the lines already empty.
        list.m_problem = name + " holds no chapters.";
    }
    return list;
}

void ChapterList::Fail(int line, const std::string& why)
{
    m_problem = m_name + " line " + std::to_string(line) + ": " + why + ".";
    // Clearing the lines keeps Chapters empty whenever a line problem has been set.
    m_lines.clear();
}

std::string ChapterList::CheckLength(REFERENCE_TIME length) const
{
    for (const Line& line : m_lines) {
        // A chapter that starts exactly at the end counts as too late.
        if (line.chapter.start >= length) {
            return m_name + " line " + std::to_string(line.number) + ": " + line.time +
                " is not before the end of the joined sound (" + ExactDurationText(length) + ").";
        }
    }
    return {};
}

std::vector<NamedChapter> ChapterList::Chapters() const
{
    std::vector<NamedChapter> chapters;
    for (const Line& line : m_lines) {
        // The chapters are copied out, so the caller's vector does not depend on this list.
        chapters.push_back(line.chapter);
    }
    return chapters;
}
