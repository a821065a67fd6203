/*
 * Accepts only PCM input formats that the WMA encoder supports, then forwards each received sample
 * and the end of stream to the owning mux filter's queue and returns that queue's flow result.
 */
#include "components/wavemux/WaveMuxInputPin.h"

#include "components/wavemux/WaveMuxFilter.h"
#include "platform/media/encode/WmaFileEncoder.h"

WaveMuxInputPin::WaveMuxInputPin(BaseFilter& filter, std::wstring name, WaveMuxFilter& owner)
    : BaseInputPin(filter, std::move(name)), m_owner(owner)
{
}

HRESULT WaveMuxInputPin::CheckMediaType(const AM_MEDIA_TYPE& type)
{
    const WAVEFORMATEX* wave = WaveFormatOf(type);
    // Also rejects a block align that is not one whole frame: for stereo 16-bit, nBlockAlign must
    // be 2 * 16 / 8 = 4.
    if (type.subtype != MEDIASUBTYPE_PCM || !wave ||
        !WmaFileEncoder::Supports(wave->nSamplesPerSec, wave->nChannels, wave->wBitsPerSample) ||
        wave->nBlockAlign != wave->nChannels * wave->wBitsPerSample / 8) {
        return VFW_E_TYPE_NOT_ACCEPTED;
    }
    return S_OK;
}

FlowResult WaveMuxInputPin::OnReceive(IMediaSample* sample)
{
    return m_owner.QueueSample(sample);
}

FlowResult WaveMuxInputPin::OnEndOfStream()
{
    return m_owner.QueueEndOfStream();
}
