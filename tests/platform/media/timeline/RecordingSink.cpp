/*
 * Implements the recording renderer: its one input pin accepts any media type that carries a wave
 * format, hands each sample to Take and end of stream to Finish. Take appends the sample's bytes
 * under the mutex or, when blocking, marks that a sample arrived and waits on the same condition
 * variable until OnStopRequested sets the stop flag.
 */
#include "tests/platform/media/timeline/RecordingSink.h"

#include "platform/com/PlatformGuid.h"

#include <chrono>

namespace engine_test {

namespace {

class RecordingInputPin final : public BaseInputPin {
public:
    RecordingInputPin(BaseFilter& filter, RecordingSink& sink) : BaseInputPin(filter, L"In"), m_sink(sink) {}

protected:
    HRESULT CheckMediaType(const AM_MEDIA_TYPE& type) override
    {
        return WaveFormatOf(type) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    FlowResult OnReceive(IMediaSample* sample) override { return m_sink.Take(sample); }
    FlowResult OnEndOfStream() override { return m_sink.Finish(); }

private:
    RecordingSink& m_sink;
};

} // namespace

RecordingSink::RecordingSink(Receiving receiving) : BaseFilter(PlatformGuid(0x7F0)), m_receiving(receiving)
{
    AddPin<RecordingInputPin>(*this);
}

IPin* RecordingSink::InputPin() const
{
    return PinAt(0);
}

std::vector<std::uint8_t> RecordingSink::Bytes()
{
    std::lock_guard lock(m_mutex);
    return m_bytes;
}

bool RecordingSink::SawEndOfStream()
{
    std::lock_guard lock(m_mutex);
    return m_endOfStream;
}

bool RecordingSink::WaitForFirstSample(int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_started; });
}

FlowResult RecordingSink::Take(IMediaSample* sample)
{
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    std::unique_lock lock(m_mutex);
    // Set and announced before any blocking, so WaitForFirstSample returns while this call is
    // still held.
    m_started = true;
    m_changed.notify_all();
    if (m_receiving == Receiving::BlockUntilStopped) {
        m_changed.wait(lock, [this] { return m_stopping; });
        // The held sample is dropped: Flushing is returned and nothing is added to the bytes.
        return FlowResult::Flushing();
    }
    m_bytes.insert(m_bytes.end(), data, data + sample->GetActualDataLength());
    return FlowResult::Ok();
}

FlowResult RecordingSink::Finish()
{
    {
        std::lock_guard lock(m_mutex);
        m_endOfStream = true;
    }
    // The lock is released first, so completion is reported without holding the mutex.
    NotifyComplete();
    return FlowResult::Ok();
}

void RecordingSink::OnStopRequested()
{
    std::lock_guard lock(m_mutex);
    m_stopping = true;
    m_changed.notify_all();
}

} // namespace engine_test
