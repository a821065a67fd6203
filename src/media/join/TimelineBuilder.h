// Lays the item list out on a new editing timeline: one audio group, and for every entry one
// track holding one source that plays the entry's file from its beginning, back to back from
// time 0. Failures after the timeline exists are reported through the sink and leave the
// timeline as far as it was built. User-interface thread (or the command-line join's thread).
#pragma once

#include "src/media/MessageSink.h"

#include "platform/com/ComPtr.h"
#include "platform/media/TimelineInterfaces.h"

#include <span>

struct TimelineEntry {
    const char* path;
    REFERENCE_TIME duration;
};

class TimelineBuilder {
public:
    explicit TimelineBuilder(MessageSink& messages) : m_messages(messages) { }

    // Places `entries` back to back; the sum of their durations is the timeline's length.
    // Returns S_OK, or the creation error when no timeline was made. `totalDuration` is set
    // once the timeline exists.
    HRESULT Build(std::span<const TimelineEntry> entries, ComPtr<IAMTimeline>& timeline, REFERENCE_TIME& totalDuration);

private:
    ComPtr<IAMTimelineObj> AddAudioGroup(IAMTimeline& timeline);
    void AddEntry(IAMTimeline& timeline, IAMTimelineObj& group, const TimelineEntry& entry, REFERENCE_TIME start,
                  REFERENCE_TIME stop);

    MessageSink& m_messages;
};
