// FfmpegResult: the result code for an FFmpeg error number, as the encoder and the decoders
// report it. Any thread.
#pragma once

#include "platform/system/WinTypes.h"

// A failed system call comes back as the negated errno, which the platform's one map names;
// FFmpeg's own codes for bad or unsupported data have theirs; the rest mean the coding failed.
HRESULT FfmpegResult(int error);
// An error a decoder gives about a packet it was handed is about the packet's data, whatever
// number the decoder uses for it (some give -1, AC-3 its own parse codes); only running out
// of memory is not. A packet that is the file's last bytes was cut short.
enum class PacketPlace { Inside, AtFileEnd };
HRESULT FfmpegDecodingResult(int error, PacketPlace place);
