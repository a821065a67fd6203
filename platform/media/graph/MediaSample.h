// MediaSample: a buffer of bytes with its used length and optional start and stop times.
// Made by the sending filter's streaming thread; handed on by counted reference, so a
// receiver that keeps it (queues it) AddRefs it and the buffer is never copied.
#pragma once

#include "platform/com/ComObject.h"
#include "platform/media/FilterInterfaces.h"

#include <memory>
#include <vector>

class MediaSample final : public ComObject<IMediaSample> {
public:
    // nullptr when the buffer cannot be allocated.
    static MediaSample* Create(long size);
    // A sample that takes over `bytes`, all of them in use; nullptr when out of memory.
    static MediaSample* Adopt(std::vector<BYTE> bytes);

    HRESULT GetPointer(BYTE** buffer) override;
    long GetSize() override { return m_size; }
    HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) override;
    HRESULT SetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) override;
    long GetActualDataLength() override { return m_length; }
    HRESULT SetActualDataLength(long length) override;

private:
    MediaSample(std::unique_ptr<BYTE[]> buffer, long size);
    explicit MediaSample(std::vector<BYTE> bytes);

    // One of the two holds the data.
    std::unique_ptr<BYTE[]> m_buffer;
    std::vector<BYTE> m_adopted;
    BYTE* const m_data;
    const long m_size;
    long m_length = 0;
    bool m_hasStart = false;
    bool m_hasStop = false;
    REFERENCE_TIME m_start = 0;
    REFERENCE_TIME m_stop = 0;
};
