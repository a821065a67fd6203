#include "platform/media/MediaLog.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdarg>
#include <cstdio>

namespace {

void Discard(void*, int, const char*, va_list) { }

// The libraries set their own level when they first open a file, so verbosity is decided here,
// in the callback, rather than by that level.
void PassThrough(void* context, int level, const char* format, va_list arguments)
{
    if (level > AV_LOG_INFO) {
        return;
    }
    // The prefix flag carries over between calls of one thread, as lines arrive in pieces.
    thread_local int printPrefix = 1;
    char line[1024];
    av_log_format_line2(context, level, format, arguments, line, sizeof line, &printPrefix);
    std::fputs(line, stderr);
}

} // namespace

void SetMediaLogOutput(MediaLogOutput output)
{
    av_log_set_callback(output == MediaLogOutput::Verbose ? PassThrough : Discard);
}
