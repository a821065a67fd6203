/*
 * Cuts the preview durations and puts them back, walking only the entries that both lists hold and
 * leaving any extra entries as they are. Limit must run before Restore, because Restore copies
 * savedDuration back without any check.
 */
#include "src/ui/preview/PreviewDurationLimit.h"

#include <algorithm>

namespace {

// The entries both lists hold; the copy for the engine mirrors the list, so normally all.
int SharedCount(const MediaItemList& items, const MediaItemList& audioTrack)
{
    // A negative count gives 0 entries; a count above kMaxItems is capped at kMaxItems.
    return std::clamp(std::min(items.count, audioTrack.count), 0, kMaxItems);
}

} // namespace

void LimitPreviewDurations(MediaItemList& items, MediaItemList& audioTrack)
{
    const int count = SharedCount(items, audioTrack);
    for (int i = 0; i < count; ++i) {
        MediaItem& item = items.items[i];
        MediaItem& track = audioTrack.items[i];
        item.savedDuration = item.duration;
        track.savedDuration = track.duration;
        // Only the item's length decides. A 25-second item saves 25 seconds and cuts both lists to
        // 10 seconds, even when the track's own length differs.
        if (item.duration > kPreviewLimit) {
            item.duration = kPreviewLimit;
            track.duration = kPreviewLimit;
        }
    }
}

void RestorePreviewDurations(MediaItemList& items, MediaItemList& audioTrack)
{
    const int count = SharedCount(items, audioTrack);
    for (int i = 0; i < count; ++i) {
        items.items[i].duration = items.items[i].savedDuration;
        audioTrack.items[i].duration = audioTrack.items[i].savedDuration;
    }
}
