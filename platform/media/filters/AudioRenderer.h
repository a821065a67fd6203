// AudioRenderer: plays PCM (8 or 16 bits, any rate and channel count SDL takes) on the
// default output through SDL2. Receive queues the sound to the device and blocks while more
// than a quarter second is waiting, so the upstream thread runs at playing pace. Where no
// output device can be opened (a machine without a sound card), the renderer keeps the same
// pace against the clock and discards the sound, so playback still ends in real time.
// End of stream reports EC_COMPLETE once everything queued has played.
// Controlled on the graph's thread; Receive runs on the upstream streaming thread.
#pragma once

#include "platform/media/base/BaseFilter.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

class AudioRenderer final : public BaseFilter {
public:
    AudioRenderer();
    ~AudioRenderer() override;

    // Whether the last start found an output device (otherwise it paces against the clock).
    bool HasDevice() const { return static_cast<bool>(m_device); }

    // Called by the input pin on the streaming thread.
    FlowResult Render(IMediaSample* sample);
    FlowResult Drain();

protected:
    HRESULT OnStart() override;
    void OnRunStateChanged(FILTER_STATE state) override;
    void OnStopRequested() override;
    void OnStop() override;

private:
    class Device;

    // Waits until `done` holds or the filter stops; false when it stopped.
    template <typename Predicate>
    bool WaitFor(Predicate done);

    std::unique_ptr<Device> m_device;
    std::mutex m_waitMutex;
    std::condition_variable m_wake;
    bool m_abort = false;
    int m_bytesPerSecond = 0;
    std::int64_t m_bytesRendered = 0;
    std::chrono::steady_clock::time_point m_clockStart;
};
