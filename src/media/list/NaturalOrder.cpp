#include "src/media/list/NaturalOrder.h"

#include <cstddef>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

unsigned char Folded(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

// The run of digits starting at `at`, without its leading zeros: a number of any length
// compares by its digit count, then digit by digit, so no run can overflow.
std::string_view DigitRun(std::string_view text, std::size_t at, std::size_t& end)
{
    end = at;
    while (end < text.size() && IsDigit(text[end])) {
        ++end;
    }
    std::size_t first = at;
    while (first + 1 < end && text[first] == '0') {
        ++first;
    }
    return text.substr(first, end - first);
}

} // namespace

int NaturalCompare(std::string_view left, std::string_view right)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < left.size() && j < right.size()) {
        if (IsDigit(left[i]) && IsDigit(right[j])) {
            std::size_t leftEnd = 0;
            std::size_t rightEnd = 0;
            const std::string_view a = DigitRun(left, i, leftEnd);
            const std::string_view b = DigitRun(right, j, rightEnd);
            if (a.size() != b.size()) {
                return a.size() < b.size() ? -1 : 1;
            }
            if (const int digits = a.compare(b); digits != 0) {
                return digits;
            }
            i = leftEnd;
            j = rightEnd;
            continue;
        }
        const unsigned char a = Folded(left[i]);
        const unsigned char b = Folded(right[j]);
        if (a != b) {
            return a < b ? -1 : 1;
        }
        ++i;
        ++j;
    }
    if (i < left.size() || j < right.size()) {
        return i < left.size() ? 1 : -1;
    }
    // Equal as people read them: the bytes decide ("01" before "1", "A" before "a").
    return left.compare(right) < 0 ? -1 : (left == right ? 0 : 1);
}
