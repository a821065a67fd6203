/*
 * Builds the source filter from one AudioPlan a group. The constructor adds an output pin for each
 * plan, named by its index, and each pin offers only that plan's PCM format. OnStart starts a
 * stream for each connected pin and feeds it through a PlanReader. The reader walks the plan's
 * segments, opens a decoder or silence for each one and applies the segment's gain to what it
 * reads. Reader failures are noted in the shared SourceFailureRecord and also returned to the
 * stream.
 */
#include "platform/media/timeline/TimelineSourceFilter.h"

#include "platform/com/ComRuntime.h"
#include "platform/com/PlatformGuid.h"
#include "platform/media/MediaErrors.h"
#include "platform/media/decode/AudioSpanReader.h"
#include "platform/media/loudness/SampleGain.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

constexpr CLSID kTimelineSourceClassId = PlatformGuid(0x730);

// Offers the group's PCM format and carries nothing else: the timeline decides the format.
class GroupOutputPin final : public BaseOutputPin {
public:
    GroupOutputPin(BaseFilter& filter, std::wstring name, const PcmFormat& format)
        : BaseOutputPin(filter, std::move(name)), m_offered([&format] {
              AM_MEDIA_TYPE type = MakePcmMediaType(format);
              return MediaType::Adopt(type);
          }())
    {
    }

    HRESULT GetMediaType(int position, AM_MEDIA_TYPE* type) override
    {
        return m_offered.CopyAsOnlyType(position, type);
    }

protected:
    HRESULT CheckMediaType(const AM_MEDIA_TYPE& type) override
    {
        const WAVEFORMATEX* wanted = WaveFormatOf(type);
        const WAVEFORMATEX* offered = m_offered.Wave();
        // A type without a WAVEFORMATEX block, or audio that isn't PCM, is refused before any
        // formats are compared.
        if (type.majortype != MEDIATYPE_Audio || type.subtype != MEDIASUBTYPE_PCM || !wanted || !offered) {
            return VFW_E_TYPE_NOT_ACCEPTED;
        }
        // The comparison is of the PcmFormat derived from each block, so the downstream filter
        // must take exactly the group's format.
        return PcmFormatOf(*wanted) == PcmFormatOf(*offered) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }

private:
    const MediaType m_offered;
};

// Reads a plan segment after segment. A sample is filled across segment boundaries, so the
// stream is cut only by size.
class PlanReader {
public:
    PlanReader(const AudioPlan& plan, std::shared_ptr<SourceFailureRecord> failures)
        : m_plan(&plan), m_failures(std::move(failures))
    {
    }

    HRESULT operator()(BYTE* buffer, std::int64_t maxFrames, std::int64_t* written)
    {
        const PcmFormat& format = m_plan->Format();
        *written = 0;
        // The loop returns fewer than maxFrames frames only once the last segment is exhausted or
        // a read fails.
        while (*written < maxFrames) {
            // Each segment is opened only when the previous reader runs dry, so one call can span
            // several segments: with 4410-frame samples and a 1000-frame segment, 1000 frames come
            // from it and 3410 from the next.
            if (!m_reader || m_reader->FramesLeft() == 0) {
                if (m_next == m_plan->Segments().size()) {
                    break;
                }
                const AudioSegment& segment = m_plan->Segments()[m_next++];
                HRESULT opened = S_OK;
                // An empty path marks a gap of silence of the segment's length; otherwise the file
                // is decoded from its media start to exactly segment.frames frames.
                m_reader = segment.path.empty()
                    ? AudioSpanReader::Silence(format, segment.frames)
                    : AudioSpanReader::Open(segment.path, format, segment.frames, segment.mediaStart, &opened);
                m_path = segment.path;
                m_gain = segment.gain;
                if (!m_reader) {
                    // When Open leaves no failure code, E_FAIL is used so the stream still sees a
                    // failure; no reader text exists to note.
                    const HRESULT failed = FAILED(opened) ? opened : E_FAIL;
                    m_failures->Note({m_path, failed, {}});
                    return failed;
                }
                // This goes back round to read from the reader just opened.
                continue;
            }
            std::int64_t read = 0;
            // Each read goes after the frames already placed: with 4 bytes a frame and 1000 frames
            // written, it starts at byte 4000.
            const HRESULT hr = m_reader->Read(buffer + *written * format.BytesPerFrame(), maxFrames - *written, &read);
            if (FAILED(hr)) {
                m_failures->Note({m_path, hr, m_reader->FailureText()});
                return hr;
            }
            // Gain is applied in place to just the frames read, at the same offset, before written
            // moves on.
            SampleGain::Apply(format, buffer + *written * format.BytesPerFrame(), read, m_gain);
            *written += read;
        }
        return S_OK;
    }

private:
    const AudioPlan* m_plan;
    std::shared_ptr<SourceFailureRecord> m_failures;
    // The index of the next segment to open; it equals the segment count once the plan is used up.
    std::size_t m_next = 0;
    std::string m_path;  // of the segment being read
    double m_gain = 1.0; // of the segment being read
    // Shared so the fill function stays copyable, as std::function wants.
    std::shared_ptr<AudioSpanReader> m_reader;
};

} // namespace

TimelineSourceFilter::TimelineSourceFilter(std::vector<AudioPlan> plans, std::shared_ptr<SourceFailureRecord> failures)
    : BaseSourceFilter(kTimelineSourceClassId), m_plans(std::move(plans)), m_failures(std::move(failures))
{
    // Pins are added in group order, so pin i serves m_plans[i]; GroupPin and OnStart rely on
    // that.
    for (std::size_t group = 0; group < m_plans.size(); ++group) {
        m_pins.push_back(AddPin<GroupOutputPin>(L"Group " + std::to_wstring(group), m_plans[group].Format()));
    }
}

TimelineSourceFilter::~TimelineSourceFilter()
{
    // Stopping here joins the streaming threads, whose PlanReaders point into m_plans, before the
    // plans are destroyed.
    Stop();
}

BaseOutputPin* TimelineSourceFilter::GroupPin(std::size_t group) const
{
    return group < m_pins.size() ? m_pins[group] : nullptr;
}

HRESULT TimelineSourceFilter::OnStart()
{
    for (std::size_t group = 0; group < m_pins.size(); ++group) {
        // Unconnected pins get no stream, so a group that was never rendered is never decoded.
        if (m_pins[group]->IsConnected()) {
            const AudioPlan& plan = m_plans[group];
            // Samples hold a tenth of a second, 4410 frames at 44100 Hz; the max keeps rates below
            // 10 Hz from asking for 0 frames.
            StartStream(m_pins[group], plan.Format(), std::max(plan.Format().sampleRate / 10, 1),
                        PlanReader(plan, m_failures));
        }
    }
    return S_OK;
}
