// KeptSound: how much of a join a stopped or failed job's finalized file holds. The window
// keeps such a file and the command line puts it in place of OUTPUT only when it reads back
// as more sound than the encoder's lead-in. Called on the thread that ran the job.
#pragma once

#include "platform/system/WinTypes.h"

#include <optional>
#include <string>

// The sound the file at `path` holds, as it measures when added to a list (a .wma states its
// sound's length apart from the length players show), when that is sound worth keeping;
// nothing otherwise.
std::optional<REFERENCE_TIME> KeptSound(const std::string& path);
