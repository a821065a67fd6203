#include "platform/media/base/BaseSourceFilter.h"

#include "platform/media/MediaErrors.h"

void BaseSourceFilter::StartStream(BaseOutputPin* pin, const PcmFormat& format, std::int64_t framesPerSample,
                                   FillFunction fill)
{
    m_threads.emplace_back([this, pin, format, framesPerSample, fill = std::move(fill)] {
        Push(pin, format, framesPerSample, fill);
    });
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
                            const FillFunction& fill)
{
    if (fill) {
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
            if (written == 0) {
                break;
            }
            REFERENCE_TIME start = position * kUnitsPerSecond / format.sampleRate;
            position += written;
            REFERENCE_TIME stop = position * kUnitsPerSecond / format.sampleRate;
            sample->SetTime(&start, &stop);
            sample->SetActualDataLength(static_cast<long>(written * format.BytesPerFrame()));
            if (!pin->Deliver(sample.Get()).IsOk()) {
                return;
            }
        }
    }
    if (!m_abort.load()) {
        pin->DeliverEndOfStream();
    }
}
