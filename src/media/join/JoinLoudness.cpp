/*
 * Measures the loudness of each join source through a ParallelLoudnessMeasure, reports that work
 * in timeline time, then turns the measured figures into one gain per source and sets it on the
 * timeline. Start builds the measure from each source's path and frame count. Wait, Stop,
 * WorkTotal and WorkDone only forward to the measure, and give false or zero before Start. Apply
 * reads each source's result by index, lets LoudnessGains::Compute pick the gains, writes one
 * report line per source into m_lines, and then sets each timeline source's gain by matching its
 * path. Apply needs Start to have run, since it reads m_measure directly.
 */
#include "src/media/join/JoinLoudness.h"

#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/system/TextConversion.h"

#include <cmath>
#include <cstdio>
#include <map>

namespace {

std::string Decibels(double value, const char* unit, bool sign)
{
    if (!std::isfinite(value)) {
        return std::string("-inf ") + unit;
    }
    char text[48];
    std::snprintf(text, sizeof text, sign ? "%+.1f %s" : "%.1f %s", value, unit);
    return text;
}

// Calls `visit(path, gain)` for every source of every group's every track.
template <typename Visit>
bool ForEachSource(IAMTimeline& timeline, Visit visit)
{
    // Returns false at the first failing COM call or at the first false from `visit`; sources
    // already visited keep whatever `visit` did to them.
    long groups = 0;
    if (FAILED(timeline.GetGroupCount(&groups))) {
        return false;
    }
    for (long g = 0; g < groups; ++g) {
        ComPtr<IAMTimelineObj> group;
        ComPtr<IAMTimelineComp> composition;
        long tracks = 0;
        if (FAILED(timeline.GetGroup(&group, g)) || FAILED(group.As(composition)) ||
            FAILED(composition->VTrackGetCount(&tracks))) {
            return false;
        }
        for (long t = 0; t < tracks; ++t) {
            ComPtr<IAMTimelineObj> trackObject;
            ComPtr<IAMTimelineTrack> track;
            long sources = 0;
            if (FAILED(composition->GetVTrack(&trackObject, t)) || FAILED(trackObject.As(track)) ||
                FAILED(track->GetSourcesCount(&sources))) {
                return false;
            }
            for (long s = 0; s < sources; ++s) {
                ComPtr<IAMTimelineObj> sourceObject;
                ComPtr<IAMTimelineSrc> source;
                ComPtr<ISourceGain> gain;
                BSTR name = nullptr;
                if (FAILED(track->GetSource(&sourceObject, s)) || FAILED(sourceObject.As(source)) ||
                    FAILED(sourceObject.As(gain)) || FAILED(source->GetMediaName(&name))) {
                    return false;
                }
                // A null media name is visited as an empty path. The BSTR is freed once its text
                // has been converted, before `visit` runs.
                const std::string path = NarrowText(name ? name : L"");
                SysFreeString(name);
                if (!visit(path, *gain)) {
                    return false;
                }
            }
        }
    }
    return true;
}

} // namespace

JoinLoudness::JoinLoudness(const LoudnessTarget& target, std::vector<Source> sources, const PcmFormat& format)
    : m_target(target), m_sources(std::move(sources)), m_format(format)
{
}

JoinLoudness::~JoinLoudness() = default;

void JoinLoudness::Start(HWND window, UINT message)
{
    std::vector<ParallelLoudnessMeasure::Item> items;
    for (const Source& source : m_sources) {
        // Each source's length goes in as a frame count at the join's sample rate; WorkTotal and
        // WorkDone convert frames back from that same rate.
        items.push_back({source.path, TimeToFrame(source.duration, m_format.sampleRate)});
    }
    m_measure =
        std::make_unique<ParallelLoudnessMeasure>(std::move(items), m_format, LoudnessCache::InPrivateTempFolder(),
                                                  ParallelLoudnessMeasure::Notify{window, message});
}

bool JoinLoudness::Wait(std::chrono::milliseconds wait)
{
    return m_measure && m_measure->Wait(wait);
}

void JoinLoudness::Stop()
{
    if (m_measure) {
        m_measure->Stop();
    }
}

REFERENCE_TIME JoinLoudness::WorkTotal() const
{
    // Converts frames to 100 ns units with truncating division: 441000 frames at 44100 Hz give 10
    // s, which is 100,000,000 units.
    return m_measure ? m_measure->FramesToRead() * kUnitsPerSecond / m_format.sampleRate : 0;
}

REFERENCE_TIME JoinLoudness::WorkDone() const
{
    return m_measure ? m_measure->FramesRead() * kUnitsPerSecond / m_format.sampleRate : 0;
}

bool JoinLoudness::Apply(IAMTimeline& timeline)
{
    std::vector<const ItemLoudness*> figures;
    for (std::size_t i = 0; i < m_sources.size(); ++i) {
        // A source with no result is passed to Compute as null. Its report line then says "not
        // measured, gain 0.0 dB", whatever gain Compute returns for it.
        figures.push_back(m_measure->Result(i) ? &*m_measure->Result(i) : nullptr);
    }
    const std::vector<double> gains = LoudnessGains::Compute(m_target, figures);
    std::map<std::string, double> gainOf;
    m_lines.clear();
    for (std::size_t i = 0; i < m_sources.size(); ++i) {
        // emplace keeps the first entry for a path, so a file joined twice gets its first
        // occurrence's gain at every place on the timeline.
        gainOf.emplace(m_sources[i].path, gains[i]);
        std::string line = m_sources[i].path + ": ";
        if (!figures[i]) {
            line += "not measured, gain 0.0 dB";
        } else {
            line += Decibels(figures[i]->integrated, "LUFS", false) + ", true peak " +
                Decibels(LoudnessGains::ToDecibels(figures[i]->truePeak), "dBTP", false) + ", gain " +
                Decibels(LoudnessGains::ToDecibels(gains[i]), "dB", true);
        }
        m_lines.push_back(std::move(line));
    }
    // In Book mode one more line, after the per-source lines, gives the combined loudness of the
    // items.
    if (m_target.mode == LoudnessMode::Book) {
        m_lines.push_back("all items: " + Decibels(LoudnessGains::Combined(figures), "LUFS", false));
    }
    return ForEachSource(timeline, [&](const std::string& path, ISourceGain& gain) {
        const auto found = gainOf.find(path);
        // A timeline source whose path is not among m_sources is left alone and counts as success;
        // only a refused SetGain makes Apply return false.
        return found == gainOf.end() || SUCCEEDED(gain.SetGain(found->second));
    });
}
