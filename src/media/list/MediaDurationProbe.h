// Measures a media file's length when it enters the list: the file's ordinary playback graph
// is built (never run) and its stop position is the duration. A file that cannot be rendered
// is reported through the sink; other failures are silent (the caller reports them).
// Any thread, one probe per thread (an add measures on several at once); keeps nothing
// between calls.
#pragma once

#include "src/media/MessageSink.h"

#include "platform/system/WinTypes.h"

class MediaDurationProbe {
public:
    explicit MediaDurationProbe(MessageSink& messages) : m_messages(messages) { }

    // True with `duration` (100 ns units) set; false leaves `duration` unchanged.
    bool Probe(const char* path, REFERENCE_TIME& duration);

private:
    MessageSink& m_messages;
};
