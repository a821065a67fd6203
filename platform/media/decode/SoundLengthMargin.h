// SoundLengthMargin: how far the sound a file holds may fall short of the length claimed for
// it and still be that length: max(1 s, 1 % of the claim). Measuring believes a header only
// within it, and a join pads a shortfall within it with silence and fails beyond it. Any
// thread.
#pragma once

#include "platform/system/WinTypes.h"

#include <algorithm>

inline REFERENCE_TIME AllowedShortfall(REFERENCE_TIME claimed)
{
    return std::max<REFERENCE_TIME>(kUnitsPerSecond, claimed / 100);
}

// True when `sound` ends so far before `claimed` that the claim cannot be its length.
inline bool FallsShort(REFERENCE_TIME sound, REFERENCE_TIME claimed)
{
    return claimed - sound > AllowedShortfall(claimed);
}
