// BaseSourceFilter: a filter that pushes PCM out of its output pins on threads of its own.
// A derived filter prepares in OnStart and calls StartStream for each pin it feeds; the push
// loop here then asks its fill function for up to a sample's worth of frames, stamps the
// sample with times counted from the frames, delivers it and goes on until the fill gives
// nothing more, then sends end of stream. A pin given no fill function sends end of stream
// only. Error reports: a fill failure is reported here, once, as EC_ERRORABORT; a flow
// result other than Ok ends the push quietly, since a receiver that fails reports itself.
// Threads: StartStream on the graph's thread (from OnStart); the fill function on its
// stream's thread only. A derived OnStop calls BaseSourceFilter::OnStop first, which joins
// the threads, before it frees what the fill functions use. DeliveredPosition may be asked
// on the graph's thread while the streams run: each stream publishes its position atomically.
#pragma once

#include "platform/media/PcmFormat.h"
#include "platform/media/base/BaseFilter.h"
#include "platform/media/base/BaseOutputPin.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

class BaseSourceFilter : public BaseFilter {
public:
    // The media time up to which the slowest fed stream of the current (or last) run has had
    // its samples accepted downstream; nothing when no stream was fed. A receiver queues only a
    // bounded amount, so this stays close to what the end of the graph has written.
    std::optional<REFERENCE_TIME> DeliveredPosition() const;

protected:
    // Writes up to `maxFrames` frames into `buffer` and sets *written; 0 written ends the stream.
    using FillFunction = std::function<HRESULT(BYTE* buffer, std::int64_t maxFrames, std::int64_t* written)>;

    explicit BaseSourceFilter(const CLSID& clsid) : BaseFilter(clsid) { }

    // Starts a thread pushing samples of `framesPerSample` frames of `format` into `pin`.
    void StartStream(BaseOutputPin* pin, const PcmFormat& format, std::int64_t framesPerSample, FillFunction fill);

    void OnStopRequested() override;
    void OnStop() override;

private:
    void Push(BaseOutputPin* pin, const PcmFormat& format, std::int64_t framesPerSample, const FillFunction& fill,
              std::atomic<REFERENCE_TIME>& delivered);

    std::atomic<bool> m_abort{false};
    std::vector<std::thread> m_threads;
    // One a fed stream; a deque so a stream's entry never moves while its thread writes it.
    std::deque<std::atomic<REFERENCE_TIME>> m_delivered;
};
