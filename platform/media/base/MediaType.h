// MediaType: an owned AM_MEDIA_TYPE (its format block and object reference are freed with
// it). Copies are deep. Plain value; one thread at a time.
#pragma once

#include "platform/media/MediaTypes.h"

class MediaType {
public:
    MediaType();
    explicit MediaType(const AM_MEDIA_TYPE& type); // deep copy
    // Takes over what `type` holds; `type` is left empty.
    static MediaType Adopt(AM_MEDIA_TYPE& type);
    MediaType(const MediaType& other);
    MediaType(MediaType&& other) noexcept;
    MediaType& operator=(MediaType other) noexcept;
    ~MediaType();

    const AM_MEDIA_TYPE& Get() const { return m_type; }
    AM_MEDIA_TYPE* Raw() { return &m_type; }
    bool IsEmpty() const { return m_type.majortype == GUID_NULL; }
    // A deep copy into `target`, which holds nothing yet.
    HRESULT CopyTo(AM_MEDIA_TYPE* target) const;
    // This type as the whole of a pin's list of preferred types (IPin::GetMediaType).
    HRESULT CopyAsOnlyType(int position, AM_MEDIA_TYPE* target) const;
    // The wave format of a PCM type, or nullptr.
    const WAVEFORMATEX* Wave() const { return WaveFormatOf(m_type); }

private:
    AM_MEDIA_TYPE m_type{};
};
