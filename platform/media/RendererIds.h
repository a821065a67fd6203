// Class ids of the renderers a playback graph builds for a file's streams. They are not
// creatable by id; the graph recognises its video renderer by its id without knowing the class.
#pragma once

#include "platform/com/PlatformGuid.h"

inline constexpr CLSID CLSID_AudioRenderer = PlatformGuid(0x721);
inline constexpr CLSID CLSID_VideoRenderer = PlatformGuid(0x722);
