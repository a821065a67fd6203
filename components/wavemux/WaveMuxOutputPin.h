// WaveMuxOutputPin: the mux's wave stream output (MEDIATYPE_Stream, MEDIASUBTYPE_WAVE) for a
// file writer. Samples carry byte positions in the wave file as their times. Delivery runs on
// the filter's encoding thread. Owned by the filter.
#pragma once

#include "platform/media/base/BaseOutputPin.h"

#include <cstdint>

class WaveMuxOutputPin final : public BaseOutputPin {
public:
    WaveMuxOutputPin(BaseFilter& filter, std::wstring name);

    HRESULT GetMediaType(int position, AM_MEDIA_TYPE* type) override;

    // Copies `bytes` into a new sample stamped with [position, position + bytes) and delivers it.
    FlowResult DeliverBytes(const BYTE* data, std::size_t bytes, std::uint64_t position);

protected:
    HRESULT CheckMediaType(const AM_MEDIA_TYPE& type) override;
};
