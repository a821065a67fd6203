/*
 * Builds a permutation of entry indices and never moves the entries themselves. By name it
 * stable-sorts on NaturalCompare of the paths. By tags it first builds one TagKey per entry, so
 * each disc and track tag is parsed once, then stable-sorts on CompareKeys: disc, then folder
 * (filled only for files without a disc), then track, then path.
 */
#include "src/media/list/ListSortOrder.h"

#include "src/media/list/NaturalOrder.h"
#include "src/media/list/OpenFileSelection.h"

#include <algorithm>
#include <numeric>

namespace {

// A missing number sorts after every present one.
int CompareNumbers(const std::optional<unsigned>& a, const std::optional<unsigned>& b)
{
    if (a.has_value() != b.has_value()) {
        return a.has_value() ? -1 : 1;
    }
    // From here both are present or both are absent; when a is absent b is too, so *b is read only
    // when both hold a value.
    if (!a || *a == *b) {
        return 0;
    }
    return *a < *b ? -1 : 1;
}

struct TagKey {
    std::optional<unsigned> disc;
    std::string folder; // only for a file without a disc number
    std::optional<unsigned> track;
    // Points into the entries span; the keys live only inside Order, so the span outlives them.
    const std::string* path;
};

int CompareKeys(const TagKey& a, const TagKey& b)
{
    if (const int disc = CompareNumbers(a.disc, b.disc); disc != 0) {
        return disc;
    }
    // Files with a disc number all have an empty folder, so they tie here and go on to the track;
    // a numbered file already differed from a discless one at the disc step.
    if (const int folder = NaturalCompare(a.folder, b.folder); folder != 0) {
        return folder;
    }
    if (const int track = CompareNumbers(a.track, b.track); track != 0) {
        return track;
    }
    return NaturalCompare(*a.path, *b.path);
}

} // namespace

std::optional<unsigned> ListSortOrder::LeadingNumber(const std::string& tag)
{
    std::size_t at = tag.find_first_not_of(" \t");
    if (at == std::string::npos || tag[at] < '0' || tag[at] > '9') {
        return std::nullopt;
    }
    unsigned value = 0;
    for (; at < tag.size() && tag[at] >= '0' && tag[at] <= '9'; ++at) {
        // No disc or track has a number this long; such a tag says nothing usable.
        if (value > 99'999'999) {
            return std::nullopt;
        }
        value = value * 10 + static_cast<unsigned>(tag[at] - '0');
    }
    return value;
}

std::vector<std::size_t> ListSortOrder::Order(std::span<const Entry> entries, ListSort by)
{
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (by == ListSort::Name) {
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return NaturalCompare(entries[a].path, entries[b].path) < 0;
        });
        return order;
    }
    std::vector<TagKey> keys;
    keys.reserve(entries.size());
    for (const Entry& entry : entries) {
        TagKey key{LeadingNumber(entry.disc), {}, LeadingNumber(entry.track), &entry.path};
        if (!key.disc) {
            // Example: "/m/CD1/01.mp3" with track "1" and no disc gets the folder "/m/CD1/", so
            // all of CD1 sorts before CD2.
            key.folder = FolderPartOf(entry.path);
        }
        keys.push_back(std::move(key));
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return CompareKeys(keys[a], keys[b]) < 0; });
    return order;
}
