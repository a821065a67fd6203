// What an HDROP points at (platform-internal): the local files of one drop, in the order the
// drop delivered them. The framework owns it for the duration of WM_DROPFILES.
#pragma once

#include "platform/ui/UiTypes.h"

#include <string>
#include <vector>

struct HDROP__ {
    std::vector<std::string> files;
    bool finished = false;
    // Named on the program's command line rather than dropped (CommandLineDrop.h).
    bool fromCommandLine = false;
};
