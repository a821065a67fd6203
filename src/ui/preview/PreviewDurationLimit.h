// The preview plays every item for at most its first ten seconds: the durations of the list
// and of its copy for the engine are cut for the time the preview is built, then put back.
// Plain data; user-interface thread.
#pragma once

#include "src/media/list/MediaItemList.h"

inline constexpr REFERENCE_TIME kPreviewLimit = 10 * kUnitsPerSecond;

// Saves both durations of every entry and cuts those longer than the limit to it.
void LimitPreviewDurations(MediaItemList& items, MediaItemList& audioTrack);
// Puts back the durations saved by LimitPreviewDurations.
void RestorePreviewDurations(MediaItemList& items, MediaItemList& audioTrack);
