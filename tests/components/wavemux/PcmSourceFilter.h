// Test helper: a source filter that pushes a generated PCM tone (left 440 Hz, right 1000 Hz,
// half scale) from its own streaming thread, a given number of frames or until stopped, in
// pieces of `pieceFrames`. Tests wait (with a cap) until some bytes went out, to stop a graph
// mid-way. Built and controlled on the test thread.
#pragma once

#include "platform/media/base/BaseFilter.h"
#include "platform/media/base/BaseOutputPin.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

struct ToneFormat {
    int rate = 44100;
    int channels = 2;
    int bits = 16;
};

class PcmSourceFilter final : public BaseFilter {
public:
    // `frames` 0: push until stopped. Pieces are at most one second long.
    PcmSourceFilter(ToneFormat format, long long frames, long long pieceFrames);

    // Frames [firstFrame, firstFrame + frames) of the tone, exactly as the filter pushes them.
    static std::vector<BYTE> Tone(const ToneFormat& format, long long firstFrame, long long frames);

    BaseOutputPin* Output() const { return m_output; }
    std::uint64_t DeliveredBytes() const { return m_delivered.load(); }
    // What the last Deliver said, to see that a failing receiver stopped the source.
    FlowResult::Kind LastResult() const { return m_lastResult.load(); }
    // True once `bytes` went out (or the source ended), false when `cap` passed first.
    bool WaitForDelivered(std::uint64_t bytes, std::chrono::milliseconds cap);

protected:
    ~PcmSourceFilter() override;
    HRESULT OnStart() override;
    void OnStopRequested() override;
    void OnStop() override;

private:
    void Stream();

    const ToneFormat m_format;
    const long long m_frames;
    const long long m_pieceFrames;
    BaseOutputPin* m_output = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_abort{false};
    std::atomic<std::uint64_t> m_delivered{0};
    std::atomic<FlowResult::Kind> m_lastResult{FlowResult::Kind::Ok};
    std::mutex m_mutex;
    std::condition_variable m_progress;
    bool m_ended = false;
};
