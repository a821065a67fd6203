// MediaItemList: the window's one list of items, in list order. The join, the preview and every
// list command read and change this list and nothing else, so a command cannot leave a copy
// out of step. At most kMaxItems entries; order matters and duplicates are allowed. The list
// owns its items by value. Used on the user-interface thread.
// A new list command is a member here when it changes the order or the count (so its bounds
// are kept in one place); what it shows stays in the window.
#pragma once

#include "src/media/list/MediaItem.h"

#include <span>
#include <vector>

inline constexpr int kMaxItems = 1000;

class MediaItemList {
public:
    int Count() const { return static_cast<int>(m_items.size()); }
    bool Empty() const { return m_items.empty(); }
    bool Full() const { return Count() >= kMaxItems; }

    // Misuse (an index outside the list) is an assertion.
    MediaItem& operator[](int index);
    const MediaItem& operator[](int index) const;
    std::span<MediaItem> Items() { return m_items; }
    std::span<const MediaItem> Items() const { return m_items; }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    // The item as stored at the end of the list, or nullptr (and nothing added) when the list
    // is full. The pointer is good until the list next changes.
    MediaItem* Append(const MediaItem& item);
    // Nothing happens for an index outside the list.
    void Remove(int index);
    // Exchanges the items at `first` and `second`; nothing happens when either is outside.
    void Swap(int first, int second);
    void Clear() { m_items.clear(); }

    // The sum of the items' measured lengths.
    REFERENCE_TIME TotalDuration() const;

private:
    std::vector<MediaItem> m_items;
};
