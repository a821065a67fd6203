// JoinLoudness: the loudness step of a join that evens out its items. It measures the join's
// sources (on every core, the cache first) in the join's PCM format, then gives each of the
// timeline's sources its gain (see LoudnessGains) and says per item what it found and did.
// Owned by the JoinJob, on the job's thread; the measuring runs on threads of its own and
// posts the job's notify message when done.
#pragma once

#include "platform/media/PcmFormat.h"
#include "platform/media/TimelineInterfaces.h"
#include "platform/media/loudness/LoudnessGains.h"
#include "platform/media/loudness/ParallelLoudnessMeasure.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

class JoinLoudness {
public:
    struct Source {
        std::string path;
        REFERENCE_TIME duration = 0;
    };

    JoinLoudness(const LoudnessTarget& target, std::vector<Source> sources, const PcmFormat& format);
    ~JoinLoudness();

    // Starts measuring; `window` (may be null) gets `message` when it is done.
    void Start(HWND window, UINT message);
    // True once every source is measured; waits at most `wait`.
    bool Wait(std::chrono::milliseconds wait);
    void Stop();
    // The length still read for measuring, and how much of it is read, in 100 ns units.
    REFERENCE_TIME WorkTotal() const;
    REFERENCE_TIME WorkDone() const;

    // After Wait said done: sets every source of `timeline` to its gain; false when a source
    // refused it.
    bool Apply(IAMTimeline& timeline);
    // After Apply: one line a source, "<file>: -23.4 LUFS, true peak -3.2 dBTP, gain +5.4 dB".
    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    LoudnessTarget m_target;
    std::vector<Source> m_sources;
    PcmFormat m_format;
    std::unique_ptr<ParallelLoudnessMeasure> m_measure;
    std::vector<std::string> m_lines;
};
