/*
 * Keeps the list's bounds in one place: indexing asserts on a bad index, Remove and Swap ignore
 * one, and Append refuses when Full.
 */
#include "src/media/list/MediaItemList.h"

#include <cassert>
#include <cstddef>
#include <utility>

MediaItem& MediaItemList::operator[](int index)
{
    assert(index >= 0 && index < Count());
    return m_items[static_cast<std::size_t>(index)];
}

const MediaItem& MediaItemList::operator[](int index) const
{
    assert(index >= 0 && index < Count());
    return m_items[static_cast<std::size_t>(index)];
}

MediaItem* MediaItemList::Append(const MediaItem& item)
{
    if (Full()) {
        return nullptr;
    }
    // emplace_back may reallocate and move every item, which is why the returned pointer lasts
    // only until the next change.
    return &m_items.emplace_back(item);
}

void MediaItemList::Remove(int index)
{
    if (index < 0 || index >= Count()) {
        return;
    }
    // Erasing shifts every later item down by one, so each index above `index` now names the item
    // that followed it.
    m_items.erase(m_items.begin() + index);
}

void MediaItemList::Swap(int first, int second)
{
    if (first < 0 || first >= Count() || second < 0 || second >= Count()) {
        return;
    }
    std::swap(m_items[static_cast<std::size_t>(first)], m_items[static_cast<std::size_t>(second)]);
}

REFERENCE_TIME MediaItemList::TotalDuration() const
{
    REFERENCE_TIME total = 0;
    for (const MediaItem& item : m_items) {
        total += item.duration;
    }
    return total;
}
