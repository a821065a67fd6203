/*
 * Cuts the group's length at every source start and stop, so between two cuts one source, or none,
 * covers the whole span. Each span either starts a segment or extends the previous one.
 */
#include "platform/media/timeline/AudioPlan.h"

#include "platform/media/timeline/TimelineGroup.h"

#include <algorithm>

AudioPlan AudioPlan::Build(const TimelineGroup& group, REFERENCE_TIME duration, const PcmFormat& format)
{
    AudioPlan plan;
    plan.m_format = format;

    std::vector<REFERENCE_TIME> cuts{0, duration};
    for (const auto& track : group.Tracks()) {
        for (const auto& source : track->Sources()) {
            // Clamped so that sources reaching past the timeline's length add no spans beyond it.
            cuts.push_back(std::clamp<REFERENCE_TIME>(source->Start(), 0, duration));
            cuts.push_back(std::clamp<REFERENCE_TIME>(source->Stop(), 0, duration));
        }
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

    const TimelineSource* previous = nullptr;
    for (std::size_t i = 1; i < cuts.size(); ++i) {
        const REFERENCE_TIME from = cuts[i - 1];
        const REFERENCE_TIME to = cuts[i];
        const TimelineSource* playing = nullptr;
        for (const auto& track : group.Tracks()) {
            for (const auto& source : track->Sources()) {
                // The last covering source found wins, so later tracks, and later sources within a
                // track, cover earlier ones. For example, A at 0–10 s with B at 5–8 s gives A,
                // then B, then A again starting 8 s past its media start.
                if (source->Start() <= from && to <= source->Stop()) {
                    playing = source.Get();
                }
            }
        }
        const std::int64_t frames = SpanFrames(from, to, format.sampleRate);
        // Pieces of one source, or of silence, that follow each other are read as one.
        if (!plan.m_segments.empty() && playing == previous) {
            plan.m_segments.back().frames += frames;
            continue;
        }
        AudioSegment segment;
        segment.frames = frames;
        if (playing) {
            segment.path = playing->MediaPath();
            segment.mediaStart = playing->MediaStart() + (from - playing->Start());
            segment.gain = playing->Gain();
        }
        plan.m_segments.push_back(std::move(segment));
        previous = playing;
    }
    return plan;
}

std::vector<std::string> AudioPlan::Files() const
{
    std::vector<std::string> files;
    for (const auto& segment : m_segments) {
        if (!segment.path.empty() && std::find(files.begin(), files.end(), segment.path) == files.end()) {
            files.push_back(segment.path);
        }
    }
    return files;
}
