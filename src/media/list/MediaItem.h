// MediaItem: one input file of the item list, stored by value, with its measured duration and
// its transition values. Also the two texts the list view shows for an item.
// Plain data; used on the user-interface thread.
#pragma once

#include "platform/system/WinTypes.h"

#include <string>

struct MediaItem {
    char path[MAX_PATH] = {};    // full path, terminated
    REFERENCE_TIME duration = 0; // as measured by the duration probe
    int transitionEffect = 0;    // 0..46
    REFERENCE_TIME transitionDuration = 0;

    // Stores `text` as the path. A path that does not fit is refused (false, path unchanged),
    // never cut.
    bool SetPath(const char* text);
};

// The file name with its extension: the text after the last '/' or '\'; a path without either
// is returned whole, an empty path gives an empty name. Points into `path`.
const char* FileNameOf(const char* path);

// A duration in whole seconds, truncated toward zero, as the list view shows it.
std::string DurationText(REFERENCE_TIME duration);

// A duration to the millisecond, rounded, as h:mm:ss.mmm (hours not limited to two digits);
// a negative one reads as 0.
std::string ExactDurationText(REFERENCE_TIME duration);
