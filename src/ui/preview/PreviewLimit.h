// The preview plays every item for at most its first ten seconds; the list itself keeps the
// measured lengths, the preview's timeline is built with each cut to this.
#pragma once

#include "platform/system/WinTypes.h"

inline constexpr REFERENCE_TIME kPreviewLimit = 10 * kUnitsPerSecond;
