// FfmpegResult: the result code for an FFmpeg error number as the encoder reports it. Any
// thread.
#pragma once

#include "platform/system/WinTypes.h"

// A failed system call comes back as the negated errno, which the platform's one map names;
// the rest are FFmpeg's own and mean the coding failed.
HRESULT FfmpegResult(int error);
