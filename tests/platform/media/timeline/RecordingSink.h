// RecordingSink: a test renderer that keeps every byte it receives and reports EC_COMPLETE at
// end of stream. It accepts any PCM type. With blocking on, Receive holds the first sample
// until the filter stops, as a full queue downstream would. Graph thread controls it; the
// upstream streaming thread calls Receive.
#pragma once

#include "platform/media/base/BaseFilter.h"
#include "platform/media/base/BaseInputPin.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace engine_test {

class RecordingSink final : public BaseFilter {
public:
    enum class Receiving { Keep, BlockUntilStopped };
    explicit RecordingSink(Receiving receiving = Receiving::Keep);
    ~RecordingSink() override { Stop(); }

    IPin* InputPin() const;
    std::vector<std::uint8_t> Bytes();
    bool SawEndOfStream();
    // Waits (at most `timeoutMs`) until a Receive call is in progress or has been made.
    bool WaitForFirstSample(int timeoutMs);

    FlowResult Take(IMediaSample* sample);
    FlowResult Finish();

protected:
    void OnStopRequested() override;

private:
    const Receiving m_receiving;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::uint8_t> m_bytes;
    bool m_started = false;
    bool m_stopping = false;
    bool m_endOfStream = false;
};

} // namespace engine_test
