// WaveMuxInputPin: the mux's PCM input. Accepts the PCM formats the WMA encoder takes (any
// rate from 8 000 to 48 000 Hz, mono or stereo, 8 or 16 bits); a new format may be connected
// while the filter is stopped. Samples and end of stream arrive on the upstream streaming
// thread and go straight to the filter's queue (see WaveMuxFilter). Owned by the filter.
#pragma once

#include "platform/media/base/BaseInputPin.h"

class WaveMuxFilter;

class WaveMuxInputPin final : public BaseInputPin {
public:
    WaveMuxInputPin(BaseFilter& filter, std::wstring name, WaveMuxFilter& owner);

protected:
    HRESULT CheckMediaType(const AM_MEDIA_TYPE& type) override;
    FlowResult OnReceive(IMediaSample* sample) override;
    FlowResult OnEndOfStream() override;

private:
    WaveMuxFilter& m_owner;
};
