// MediaInput: opening a media file's demuxer, always as the local file (a name with a ':' is
// never read as a network protocol). Headers alone, or with the first packets read for what
// the headers leave out. Any thread; the handle belongs to the caller.
#pragma once

#include "platform/media/ffmpeg/FfmpegHandles.h"
#include "platform/system/WinTypes.h"

#include <string>

// The container's headers only. VFW_E_NOT_FOUND for a missing or unreadable file,
// VFW_E_UNKNOWN_FILE_TYPE for anything no demuxer takes.
HRESULT OpenMediaHeaders(const std::string& path, DemuxerHandle& input);
// Reads the first packets for what the headers leave out (codec parameters, start times, the
// container's length); VFW_E_INVALID_FILE_FORMAT when they make no sense.
HRESULT ReadMediaStreamInfo(AVFormatContext* input);
// Both of the above.
HRESULT OpenMediaInput(const std::string& path, DemuxerHandle& input);
