// Mp4ChapterListRemoval: turns the Nero chapter list (moov/udta/chpl) of a finished MP4 file
// into free space. The list holds at most 255 chapters and FFmpeg's muxer cuts it there, so a
// longer book would show a wrong, shorter list in the players that prefer it; without it they
// read the QuickTime chapter track, which holds them all. The box keeps its size, so nothing
// else in the file moves. Any thread; the file is not open elsewhere.
#pragma once

#include "platform/system/WinTypes.h"

#include <string>

namespace Mp4ChapterListRemoval {

// S_OK when the list is gone or there was none; the file's error otherwise.
HRESULT Apply(const std::string& path);

} // namespace Mp4ChapterListRemoval
