// AudioPlan: what one group of the timeline plays, as back-to-back segments of exact frame
// counts: a source's file from a media position, or silence where no source lies. Built on
// the user-interface thread from the timeline; afterwards a plain value the streaming thread
// reads.
#pragma once

#include "platform/media/PcmFormat.h"

#include <cstdint>
#include <string>
#include <vector>

class TimelineGroup;

struct AudioSegment {
    std::string path;              // empty: silence
    REFERENCE_TIME mediaStart = 0; // where in the file's sound the segment begins
    std::int64_t frames = 0;
    double gain = 1.0; // the source's linear scale
};

class AudioPlan {
public:
    // The group's sound from time 0 to `duration` (the timeline's length). Where tracks
    // overlap, the later track plays; sources of no length add nothing.
    static AudioPlan Build(const TimelineGroup& group, REFERENCE_TIME duration, const PcmFormat& format);

    const std::vector<AudioSegment>& Segments() const { return m_segments; }
    const PcmFormat& Format() const { return m_format; }
    // Every file the plan reads, once each, in order of first use.
    std::vector<std::string> Files() const;

private:
    PcmFormat m_format;
    std::vector<AudioSegment> m_segments;
};
