/*
 * Makes samples whose bytes come either from a fresh array or from an adopted vector; m_data
 * points into whichever holds them, and m_size is fixed at creation. The actual length and times
 * change through the setters, with SetActualDataLength keeping length between 0 and m_size.
 */
#include "platform/media/graph/MediaSample.h"

#include "platform/media/MediaErrors.h"

#include <new>

namespace {

// GetTime's answers for a sample without a start time, and with a start but no stop time.
constexpr HRESULT kTimeNotSet = MakeResult(0x80040249u);
constexpr HRESULT kNoStopTime = 0x00040270;

} // namespace

MediaSample* MediaSample::Create(long size)
{
    if (size < 0) {
        return nullptr;
    }
    // A size of 0 still allocates one byte so GetPointer never returns null; the sample reports
    // size 0.
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[size > 0 ? size : 1]);
    if (!buffer) {
        return nullptr;
    }
    return new (std::nothrow) MediaSample(std::move(buffer), size);
}

MediaSample* MediaSample::Adopt(std::vector<BYTE> bytes)
{
    if (bytes.empty()) {
        // The sample then reports size 1 and length 0.
        bytes.resize(1); // a sample always has a buffer to point at
        auto* sample = new (std::nothrow) MediaSample(std::move(bytes));
        if (sample) {
            sample->m_length = 0;
        }
        return sample;
    }
    return new (std::nothrow) MediaSample(std::move(bytes));
}

MediaSample::MediaSample(std::unique_ptr<BYTE[]> buffer, long size)
    : m_buffer(std::move(buffer)), m_data(m_buffer.get()), m_size(size)
{
}

// m_data uses m_adopted after it is initialised, which holds because the fields are declared in
// that order.
MediaSample::MediaSample(std::vector<BYTE> bytes)
    : m_adopted(std::move(bytes)), m_data(m_adopted.data()), m_size(static_cast<long>(m_adopted.size())),
      m_length(m_size)
{
}

HRESULT MediaSample::GetPointer(BYTE** buffer)
{
    if (!buffer) {
        return E_POINTER;
    }
    *buffer = m_data;
    return S_OK;
}

HRESULT MediaSample::GetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop)
{
    if (!start || !stop) {
        return E_POINTER;
    }
    if (!m_hasStart) {
        return kTimeNotSet;
    }
    *start = m_start;
    *stop = m_hasStop ? m_stop : m_start + 1;
    return m_hasStop ? S_OK : kNoStopTime;
}

HRESULT MediaSample::SetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop)
{
    m_hasStart = start != nullptr;
    // A stop without a start is not kept as a time.
    m_hasStop = start != nullptr && stop != nullptr;
    m_start = start ? *start : 0;
    m_stop = stop ? *stop : 0;
    return S_OK;
}

HRESULT MediaSample::SetActualDataLength(long length)
{
    if (length < 0 || length > m_size) {
        return E_INVALIDARG;
    }
    m_length = length;
    return S_OK;
}

// Hands the caller the new sample, or null with E_OUTOFMEMORY, which a negative size also gives
// since Create returns nullptr.
HRESULT CreateMediaSample(long size, IMediaSample** sample)
{
    if (!sample) {
        return E_POINTER;
    }
    *sample = MediaSample::Create(size);
    return *sample ? S_OK : E_OUTOFMEMORY;
}
