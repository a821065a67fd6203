/*
 * Runs one push thread per started stream for a PCM source. Each thread asks the fill function for
 * up to framesPerSample frames, stamps the sample with times from its running frame count,
 * delivers it and records the stop time once it is accepted. OnStopRequested raises the abort flag
 * the loop checks on each turn, and OnStop joins every thread and resets the flag for the next
 * run. DeliveredPosition reports the slowest stream's recorded stop time.
 */
#include "platform/media/base/BaseSourceFilter.h"

#include "platform/media/MediaErrors.h"

#include <algorithm>

void BaseSourceFilter::StartStream(BaseOutputPin* pin, const PcmFormat& format, std::int64_t framesPerSample,
                                   FillFunction fill)
{
    // No threads means OnStop has cleared the last run, so this is the first stream of a new run.
    if (m_threads.empty()) {
        // A new run: the last run's positions are kept until now so they can still be read.
        m_delivered.clear();
    }
    std::atomic<REFERENCE_TIME>* delivered = nullptr;
    if (fill) {
        delivered = &m_delivered.emplace_back(0);
    }
    m_threads.emplace_back([this, pin, format, framesPerSample, fill = std::move(fill), delivered] {
        // A stream without a fill function writes into this local, so Push keeps one signature.
        std::atomic<REFERENCE_TIME> unused{0};
        Push(pin, format, framesPerSample, fill, delivered ? *delivered : unused);
    });
}

std::optional<REFERENCE_TIME> BaseSourceFilter::DeliveredPosition() const
{
    std::optional<REFERENCE_TIME> slowest;
    for (const auto& position : m_delivered) {
        const REFERENCE_TIME value = position.load();
        // Takes the minimum over the streams: positions of two seconds and one and a half seconds
        // report one and a half; with no streams the result is empty.
        slowest = slowest ? std::min(*slowest, value) : value;
    }
    return slowest;
}

void BaseSourceFilter::OnStopRequested()
{
    m_abort = true;
}

void BaseSourceFilter::OnStop()
{
    for (auto& thread : m_threads) {
        thread.join();
    }
    m_threads.clear();
    m_abort = false;
}

void BaseSourceFilter::Push(BaseOutputPin* pin, const PcmFormat& format, std::int64_t framesPerSample,
                            const FillFunction& fill, std::atomic<REFERENCE_TIME>& delivered)
{
    if (fill) {
        // Bytes per sample: for example 480 frames of 4 bytes each gives 1920.
        const long sampleBytes = static_cast<long>(framesPerSample * format.BytesPerFrame());
        std::int64_t position = 0;
        while (!m_abort.load()) {
            ComPtr<IMediaSample> sample = BaseOutputPin::NewSample(sampleBytes);
            BYTE* buffer = nullptr;
            if (!sample || FAILED(sample->GetPointer(&buffer))) {
                NotifyError(E_OUTOFMEMORY);
                return;
            }
            std::int64_t written = 0;
            if (const HRESULT filled = fill(buffer, framesPerSample, &written); FAILED(filled)) {
                NotifyError(filled);
                return;
            }
            // Zero frames written means the source has ended; leaving the loop leads to end of
            // stream below.
            if (written == 0) {
                break;
            }
            // Times come from the cumulative frame count, so rounding does not add up: at 48000 Hz
            // a 480-frame sample spans 10 ms, from position times kUnitsPerSecond over the rate.
            REFERENCE_TIME start = position * kUnitsPerSecond / format.sampleRate;
            position += written;
            REFERENCE_TIME stop = position * kUnitsPerSecond / format.sampleRate;
            sample->SetTime(&start, &stop);
            // The last sample may be shorter than framesPerSample, so only the written frames
            // count as data.
            sample->SetActualDataLength(static_cast<long>(written * format.BytesPerFrame()));
            // A non-Ok result ends the thread without end of stream, as the receiver has stopped,
            // finished or reported its own error.
            if (!pin->Deliver(sample.Get()).IsOk()) {
                return;
            }
            // Stored only after the receiver accepted the sample.
            delivered.store(stop);
        }
    }
    // Skipped after an abort; a stream without a fill function comes straight here and only sends
    // end of stream.
    if (!m_abort.load()) {
        pin->DeliverEndOfStream();
    }
}
