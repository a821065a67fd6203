#include "platform/media/timeline/TimelineSourceFilter.h"

#include "platform/com/PlatformGuid.h"
#include "platform/media/MediaErrors.h"
#include "platform/media/decode/AudioSpanReader.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

constexpr CLSID kTimelineSourceClassId = PlatformGuid(0x730);

// Offers the group's PCM format and carries nothing else: the timeline decides the format.
class GroupOutputPin final : public BaseOutputPin {
public:
    GroupOutputPin(BaseFilter& filter, std::wstring name, const PcmFormat& format)
        : BaseOutputPin(filter, std::move(name)),
          m_offered([&format] {
              AM_MEDIA_TYPE type = MakePcmMediaType(format);
              return MediaType::Adopt(type);
          }())
    {
    }

    HRESULT GetMediaType(int position, AM_MEDIA_TYPE* type) override { return m_offered.CopyAsOnlyType(position, type); }

protected:
    HRESULT CheckMediaType(const AM_MEDIA_TYPE& type) override
    {
        const WAVEFORMATEX* wanted = WaveFormatOf(type);
        const WAVEFORMATEX* offered = m_offered.Wave();
        if (type.majortype != MEDIATYPE_Audio || type.subtype != MEDIASUBTYPE_PCM || !wanted || !offered) {
            return VFW_E_TYPE_NOT_ACCEPTED;
        }
        return PcmFormatOf(*wanted) == PcmFormatOf(*offered) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }

private:
    const MediaType m_offered;
};

} // namespace

TimelineSourceFilter::TimelineSourceFilter(std::vector<AudioPlan> plans)
    : BaseFilter(kTimelineSourceClassId), m_plans(std::move(plans))
{
    for (std::size_t group = 0; group < m_plans.size(); ++group) {
        m_pins.push_back(AddPin<GroupOutputPin>(L"Group " + std::to_wstring(group), m_plans[group].Format()));
    }
}

TimelineSourceFilter::~TimelineSourceFilter()
{
    Stop();
}

BaseOutputPin* TimelineSourceFilter::GroupPin(std::size_t group) const
{
    return group < m_pins.size() ? m_pins[group] : nullptr;
}

HRESULT TimelineSourceFilter::OnStart()
{
    m_abort = false;
    for (std::size_t group = 0; group < m_pins.size(); ++group) {
        if (m_pins[group]->IsConnected()) {
            m_threads.emplace_back([this, group] { Stream(group); });
        }
    }
    return S_OK;
}

void TimelineSourceFilter::OnStopRequested()
{
    m_abort = true;
}

void TimelineSourceFilter::OnStop()
{
    for (auto& thread : m_threads) {
        thread.join();
    }
    m_threads.clear();
}

void TimelineSourceFilter::Stream(std::size_t group)
{
    const AudioPlan& plan = m_plans[group];
    BaseOutputPin* pin = m_pins[group];
    const PcmFormat& format = plan.Format();
    const std::int64_t framesPerSample = std::max(format.sampleRate / 10, 1);
    const long sampleBytes = static_cast<long>(framesPerSample * format.BytesPerFrame());

    std::int64_t position = 0;
    std::size_t next = 0;
    std::unique_ptr<AudioSpanReader> reader;
    while (!m_abort.load()) {
        ComPtr<IMediaSample> sample = BaseOutputPin::NewSample(sampleBytes);
        BYTE* buffer = nullptr;
        if (!sample || FAILED(sample->GetPointer(&buffer))) {
            NotifyError(E_OUTOFMEMORY);
            return;
        }
        // A sample is filled across segment boundaries, so the stream is cut only by size.
        std::int64_t filled = 0;
        while (filled < framesPerSample) {
            if (!reader || reader->FramesLeft() == 0) {
                if (next == plan.Segments().size()) {
                    break;
                }
                const AudioSegment& segment = plan.Segments()[next++];
                HRESULT opened = S_OK;
                reader = segment.path.empty()
                             ? AudioSpanReader::Silence(format, segment.frames)
                             : AudioSpanReader::Open(segment.path, format, segment.frames, segment.mediaStart, &opened);
                if (!reader) {
                    NotifyError(FAILED(opened) ? opened : E_FAIL);
                    return;
                }
                continue;
            }
            std::int64_t written = 0;
            const HRESULT read = reader->Read(buffer + filled * format.BytesPerFrame(), framesPerSample - filled, &written);
            if (FAILED(read)) {
                NotifyError(read);
                return;
            }
            filled += written;
        }
        if (filled == 0) {
            break;
        }
        REFERENCE_TIME start = position * kUnitsPerSecond / format.sampleRate;
        position += filled;
        REFERENCE_TIME stop = position * kUnitsPerSecond / format.sampleRate;
        sample->SetTime(&start, &stop);
        sample->SetActualDataLength(static_cast<long>(filled * format.BytesPerFrame()));
        const FlowResult flow = pin->Deliver(sample.Get());
        if (flow.IsError()) {
            NotifyError(flow.Code());
        }
        if (!flow.IsOk()) {
            return;
        }
    }
    if (!m_abort.load()) {
        pin->DeliverEndOfStream();
    }
}
