// MediaItemList: the ordered list of items, a count and a fixed array of kMaxItems entries;
// entries 0 .. count - 1 are in use, in list order. The list owns its items by value; order
// matters and duplicates are allowed. Plain data; used on the user-interface thread.
#pragma once

#include "src/media/list/MediaItem.h"

#include <array>

inline constexpr int kMaxItems = 1000;

struct MediaItemList {
    int count = 0;
    std::array<MediaItem, kMaxItems> items{};
};
