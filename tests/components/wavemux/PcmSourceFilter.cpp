/*
 * A test source filter that sends tone PCM from one output pin. OnStart resets the counters and
 * starts a thread that runs Stream. Stream delivers pieces until the frame count is reached,
 * without end when that count is 0, or until a stop is requested or a delivery fails. Tests wait
 * on WaitForDelivered, which the thread wakes after each piece and at its end. OnStopRequested
 * sets the abort flag and OnStop joins the thread; the destructor stops the filter.
 */
#include "tests/components/wavemux/PcmSourceFilter.h"

#include "tests/support/TonePcm.h"

#include <algorithm>
#include <cmath>

namespace {

const CLSID kClassId = MakeGuid(0x5E4A1C20, 0x1D2B, 0x4C3D, 0x9E, 0x8F, 0x70, 0x61, 0x52, 0x43, 0x34, 0x25);

class PcmOutputPin final : public BaseOutputPin {
public:
    PcmOutputPin(BaseFilter& filter, std::wstring name, ToneFormat format)
        : BaseOutputPin(filter, std::move(name)), m_format(format)
    {
    }

    // Offers exactly one type, the PCM format the filter was made with.
    HRESULT GetMediaType(int position, AM_MEDIA_TYPE* type) override
    {
        if (position != 0) {
            return VFW_S_NO_MORE_ITEMS;
        }
        *type = MakePcmMediaType(static_cast<DWORD>(m_format.rate), static_cast<WORD>(m_format.channels),
                                 static_cast<WORD>(m_format.bits));
        return S_OK;
    }

protected:
    // Accepts only PCM whose rate, channels and bits all match the filter's format.
    HRESULT CheckMediaType(const AM_MEDIA_TYPE& type) override
    {
        const WAVEFORMATEX* wave = WaveFormatOf(type);
        return wave && wave->nSamplesPerSec == static_cast<DWORD>(m_format.rate) &&
                wave->nChannels == m_format.channels && wave->wBitsPerSample == m_format.bits
            ? S_OK
            : VFW_E_TYPE_NOT_ACCEPTED;
    }

private:
    const ToneFormat m_format;
};

} // namespace

PcmSourceFilter::PcmSourceFilter(ToneFormat format, long long frames, long long pieceFrames)
    : BaseFilter(kClassId), m_format(format), m_frames(frames), m_pieceFrames(pieceFrames)
{
    m_output = AddPin<PcmOutputPin>(L"Out", format);
}

PcmSourceFilter::~PcmSourceFilter()
{
    Stop();
}

std::vector<BYTE> PcmSourceFilter::Tone(const ToneFormat& format, long long firstFrame, long long frames)
{
    return TonePcm({format.rate, format.channels, format.bits}, firstFrame, frames);
}

// Returns false on a timeout. Once the stream has ended it returns true, even if fewer bytes
// arrived.
bool PcmSourceFilter::WaitForDelivered(std::uint64_t bytes, std::chrono::milliseconds cap)
{
    std::unique_lock lock(m_mutex);
    return m_progress.wait_for(lock, cap, [&] { return m_ended || m_delivered.load() >= bytes; });
}

// The counters are reset before the thread starts, so no waiter sees the previous run's values.
HRESULT PcmSourceFilter::OnStart()
{
    m_abort = false;
    m_delivered = 0;
    m_ended = false;
    m_thread = std::thread([this] { Stream(); });
    return S_OK;
}

void PcmSourceFilter::OnStopRequested()
{
    m_abort = true;
}

void PcmSourceFilter::OnStop()
{
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

// At 48000 Hz with two 16-bit channels, a frame is 4 bytes. From position 47000 a piece of 4800
// frames starts at byte 188000 and ends at byte 207200, inside the 384000-byte cycle.
void PcmSourceFilter::Stream()
{
    // Two seconds, so any piece up to a second long is one copy from here.
    const std::vector<BYTE> cycle = Tone(m_format, 0, 2LL * m_format.rate);
    const std::size_t frameBytes = static_cast<std::size_t>(m_format.channels * m_format.bits / 8);
    long long position = 0;
    FlowResult result = FlowResult::Ok();
    while (!m_abort.load() && result.IsOk() && (m_frames == 0 || position < m_frames)) {
        // When the frame count is 0 the stream has no end, so every piece is full size.
        const long long count = m_frames == 0 ? m_pieceFrames : std::min(m_pieceFrames, m_frames - position);
        const std::size_t bytes = static_cast<std::size_t>(count) * frameBytes;
        const auto first = cycle.begin() + static_cast<std::ptrdiff_t>((position % m_format.rate) * frameBytes);
        ComPtr<IMediaSample> sample = BaseOutputPin::NewSample(static_cast<long>(bytes));
        BYTE* buffer = nullptr;
        sample->GetPointer(&buffer);
        std::copy(first, first + static_cast<std::ptrdiff_t>(bytes), buffer);
        sample->SetActualDataLength(static_cast<long>(bytes));
        REFERENCE_TIME start = position * kUnitsPerSecond / m_format.rate;
        REFERENCE_TIME stop = (position + count) * kUnitsPerSecond / m_format.rate;
        sample->SetTime(&start, &stop);
        result = m_output->Deliver(sample.Get());
        // Recorded after every delivery, including a failing one.
        m_lastResult = result.GetKind();
        // The position and the byte count move forward only on success; a failure ends the loop.
        if (result.IsOk()) {
            position += count;
            std::lock_guard lock(m_mutex);
            m_delivered += bytes;
            m_progress.notify_all();
        }
    }
    // End of stream is sent only after a normal finish, not after an abort or a failed delivery.
    if (result.IsOk() && !m_abort.load()) {
        m_output->DeliverEndOfStream();
    }
    // Set on every exit path, so any waiter wakes up.
    std::lock_guard lock(m_mutex);
    m_ended = true;
    m_progress.notify_all();
}
