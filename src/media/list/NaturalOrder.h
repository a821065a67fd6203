// The order people expect of names with numbers in them: "2" before "10", "CD1" before "CD2"
// before "CD10", "Disc 9" before "Disc 10". A run of digits compares by its value (leading
// zeros aside), letters of the ASCII alphabet without regard to case, every other byte by its
// value; names equal that way ("01" and "1", "a" and "A") fall back to their bytes, so the
// order is total and the same on every run. Pure functions; any thread.
#pragma once

#include <string_view>

// <0, 0 or >0 as `left` comes before, with or after `right`.
int NaturalCompare(std::string_view left, std::string_view right);

struct NaturalLess {
    bool operator()(std::string_view left, std::string_view right) const { return NaturalCompare(left, right) < 0; }
};
