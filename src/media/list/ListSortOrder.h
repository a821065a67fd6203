// ListSortOrder: the order a Sort puts a list of files in. By name: the natural order of their
// paths (NaturalOrder), so the files of a folder follow their names ("2" before "10"). By
// tags: by disc number, then track number, as the tags give them ("3", "03/12"); files without
// a disc number keep the files of one folder together, folders in natural order, so rips with
// track numbers in "CD1" and "CD2" folders but no disc tag stay whole; a missing number sorts
// after the numbered files, and files equal in every number follow their paths.
// The order is stable and total. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

enum class ListSort { Tags, Name };

class ListSortOrder {
public:
    struct Entry {
        std::string path;
        std::string disc;  // the disc tag as written, empty when none
        std::string track; // the track tag as written, empty when none
    };

    // The positions of `entries` in sorted order: the first is the index of the entry that
    // comes first.
    static std::vector<std::size_t> Order(std::span<const Entry> entries, ListSort by);

    // The number a disc or track tag starts with ("7", " 07/12"); none for anything else.
    static std::optional<unsigned> LeadingNumber(const std::string& tag);
};
