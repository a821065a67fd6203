/*
 * A DirectShow-style filter that converts PCM between rates, channel counts and 8 or 16 bits. The
 * input pin hands each sample and end of stream to the filter. The output pin offers one type: the
 * format chosen through IAMStreamConfig, or else the input's. OnStart builds a PcmConverter only
 * when the connected formats differ. Convert joins any sample frame left from the previous buffer,
 * converts the whole frames into m_buffer, and DeliverConverted sends them, timed from the
 * converter's running output frame count. Finish flushes the converter's tail before end of
 * stream, and OnStop drops the converter and any held bytes.
 */
#include "platform/media/filters/AcmWrapper.h"

#include "platform/com/ComRuntime.h"
#include "platform/media/CaptureInterfaces.h"
#include "platform/media/MediaClasses.h"
#include "platform/media/base/BaseInputPin.h"
#include "platform/media/base/BaseOutputPin.h"
#include "platform/system/FaultPoints.h"

#include <cstring>
#include <utility>

namespace {

// The type a PCM wave format stands for, with the fields the platform fills in itself.
MediaType NormalisedPcm(const WAVEFORMATEX& wave)
{
    // Only the rate, channel count and bit depth carry over; every other field comes from
    // MakePcmMediaType.
    AM_MEDIA_TYPE type = MakePcmMediaType(wave.nSamplesPerSec, wave.nChannels, wave.wBitsPerSample);
    return MediaType::Adopt(type);
}

bool IsSupportedPcm(const AM_MEDIA_TYPE& type)
{
    const WAVEFORMATEX* wave = WaveFormatOf(type);
    // The subtype must be PCM, the type must carry a wave format, and the converter must accept
    // it.
    return type.subtype == MEDIASUBTYPE_PCM && wave && PcmConverter::IsSupported(*wave);
}

} // namespace

class AcmInputPin final : public BaseInputPin {
public:
    AcmInputPin(BaseFilter& filter, std::wstring name, AcmWrapper& wrapper)
        : BaseInputPin(filter, std::move(name)), m_wrapper(wrapper)
    {
    }

protected:
    HRESULT CheckMediaType(const AM_MEDIA_TYPE& type) override
    {
        return IsSupportedPcm(type) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    FlowResult OnReceive(IMediaSample* sample) override { return m_wrapper.Convert(sample); }
    FlowResult OnEndOfStream() override { return m_wrapper.Finish(); }

private:
    AcmWrapper& m_wrapper;
};

class AcmOutputPin final : public BaseOutputPin, public IAMStreamConfig {
public:
    AcmOutputPin(BaseFilter& filter, std::wstring name, const BasePin& input)
        : BaseOutputPin(filter, std::move(name)), m_input(input)
    {
    }

    // The IAMStreamConfig IUnknown calls forward to the pin's, so both share one reference count
    // and one QueryInterface.
    HRESULT QueryInterface(REFIID iid, void** object) override { return BasePin::QueryInterface(iid, object); }
    ULONG AddRef() override { return BasePin::AddRef(); }
    ULONG Release() override { return BasePin::Release(); }

    HRESULT GetMediaType(int position, AM_MEDIA_TYPE* type) override
    {
        if (!type) {
            return E_POINTER;
        }
        if (position < 0) {
            return E_INVALIDARG;
        }
        std::lock_guard lock(Filter().FilterLock());
        const MediaType preferred = PreferredType();
        // Only position 0 exists, and even that is empty when no format has been chosen and the
        // input is unconnected.
        if (position > 0 || preferred.IsEmpty()) {
            return VFW_S_NO_MORE_ITEMS;
        }
        return preferred.CopyTo(type);
    }

    // IAMStreamConfig
    HRESULT GetFormat(AM_MEDIA_TYPE** type) override
    {
        RETURN_ON_FAULT("IAMStreamConfig::GetFormat");
        if (!type) {
            return E_POINTER;
        }
        *type = nullptr;
        std::lock_guard lock(Filter().FilterLock());
        const MediaType current = IsConnected() ? ConnectedType() : PreferredType();
        if (current.IsEmpty()) {
            return VFW_E_NOT_CONNECTED;
        }
        // The copy is allocated with CoTaskMemAlloc and handed to the caller. If CopyTo fails, the
        // block is freed here.
        auto* copy = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
        if (!copy) {
            return E_OUTOFMEMORY;
        }
        if (const HRESULT hr = current.CopyTo(copy); FAILED(hr)) {
            CoTaskMemFree(copy);
            return hr;
        }
        *type = copy;
        return S_OK;
    }

    HRESULT SetFormat(AM_MEDIA_TYPE* type) override
    {
        RETURN_ON_FAULT("IAMStreamConfig::SetFormat");
        if (!type) {
            return E_POINTER;
        }
        if (!IsSupportedPcm(*type)) {
            return VFW_E_INVALIDMEDIATYPE;
        }
        std::lock_guard lock(Filter().FilterLock());
        // The format may change only while the filter is stopped.
        if (!Filter().IsStopped()) {
            return VFW_E_NOT_STOPPED;
        }
        const MediaType wanted = NormalisedPcm(*WaveFormatOf(*type));
        if (!IsConnected()) {
            // An unconnected output only stores the choice; GetMediaType offers it at the next
            // connection.
            m_chosen = wanted;
            return S_OK;
        }
        ComPtr<IPin> peer(Peer());
        // Captured before disconnecting so that a refused reconnection can restore the old type.
        const MediaType previous = ConnectedType();
        peer->Disconnect();
        Disconnect();
        const HRESULT hr = AttemptConnection(peer.Get(), wanted.Get());
        if (FAILED(hr)) {
            // On refusal, the peer is reconnected with the previous type and the refusal is
            // returned; m_chosen keeps its old value.
            AttemptConnection(peer.Get(), previous.Get());
            return hr;
        }
        m_chosen = wanted;
        return S_OK;
    }

protected:
    HRESULT CheckMediaType(const AM_MEDIA_TYPE& type) override
    {
        // The offered type may depend on the input, so the output cannot connect before the input
        // does.
        if (!m_input.IsConnected()) {
            return VFW_E_NOT_CONNECTED;
        }
        return IsSupportedPcm(type) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    bool QueryPinInterface(REFIID iid, void** object) override
    {
        if (iid == IAMStreamConfig::Iid) {
            *object = static_cast<IAMStreamConfig*>(this);
            return true;
        }
        return false;
    }

private:
    // The chosen format, or else the input's.
    MediaType PreferredType() const
    {
        if (!m_chosen.IsEmpty()) {
            return m_chosen;
        }
        if (m_input.IsConnected()) {
            if (const WAVEFORMATEX* wave = m_input.ConnectedType().Wave()) {
                return NormalisedPcm(*wave);
            }
        }
        return MediaType();
    }

    const BasePin& m_input;
    MediaType m_chosen;
};

AcmWrapper::AcmWrapper() : BaseFilter(CLSID_ACMWrapper)
{
    m_input = AddPin<AcmInputPin>(L"Input", *this);
    m_output = AddPin<AcmOutputPin>(L"Output", *m_input);
}

AcmWrapper::~AcmWrapper()
{
    Stop();
}

BasePin* AcmWrapper::InputPin() const
{
    return m_input;
}

BasePin* AcmWrapper::OutputPin() const
{
    return m_output;
}

HRESULT AcmWrapper::OnStart()
{
    // Cleared first, so a converter from a previous run never survives into this one.
    m_converter.reset();
    if (!m_input->IsConnected() || !m_output->IsConnected()) {
        return S_OK;
    }
    const WAVEFORMATEX* in = m_input->ConnectedType().Wave();
    const WAVEFORMATEX* out = m_output->ConnectedType().Wave();
    if (!in || !out) {
        return VFW_E_TYPE_NOT_ACCEPTED;
    }
    const PcmFormat inFormat = PcmFormatOf(*in);
    const PcmFormat outFormat = PcmFormatOf(*out);
    // When the formats are equal, no converter is made and Convert delivers each input sample
    // unchanged.
    if (inFormat == outFormat) {
        return S_OK;
    }
    HRESULT hr = S_OK;
    // Create reports its failure through hr, and the start fails with that value.
    m_converter = PcmConverter::Create(inFormat, outFormat, &hr);
    return m_converter ? S_OK : hr;
}

void AcmWrapper::OnStop()
{
    m_converter.reset();
    m_buffer = {};
    // Cleared so that leftover bytes from this run are not prepended to the next run's first
    // buffer.
    m_partialFrame.clear();
}

FlowResult AcmWrapper::Convert(IMediaSample* sample)
{
    if (!m_output->IsConnected()) {
        return FlowResult::NotNegotiated();
    }
    if (!m_converter) {
        return m_output->Deliver(sample);
    }
    BYTE* data = nullptr;
    const long length = sample->GetActualDataLength();
    if (FAILED(sample->GetPointer(&data)) || length < 0) {
        NotifyError(E_POINTER);
        return FlowResult::Error(E_POINTER);
    }
    // One sample frame in the converter's input format, such as 4 bytes for 16-bit stereo.
    const std::size_t frameBytes = static_cast<std::size_t>(m_converter->Input().BytesPerFrame());
    const BYTE* input = data;
    std::size_t bytes = static_cast<std::size_t>(length);
    // A sample frame split across two buffers is joined, not dropped: dropping it would put
    // every later sample out of step.
    if (!m_partialFrame.empty()) {
        // With 4-byte frames, 3 held bytes plus a 1001-byte buffer make 1004 bytes, which is 251
        // whole frames with nothing left over.
        m_joined.assign(m_partialFrame.begin(), m_partialFrame.end());
        m_joined.insert(m_joined.end(), data, data + length);
        input = m_joined.data();
        bytes = m_joined.size();
    }
    const std::size_t wholeFrames = bytes / frameBytes;
    // The trailing partial frame is kept for the next call. This is taken from `input`, which may
    // be m_joined, before anything else reuses that buffer.
    m_partialFrame.assign(input + wholeFrames * frameBytes, input + bytes);
    // Read before converting, so it is the index of the first output frame this call produces.
    const std::int64_t firstFrame = m_converter->FramesOut();
    m_buffer.clear();
    if (const HRESULT hr = m_converter->Convert(input, static_cast<std::int64_t>(wholeFrames), m_buffer); FAILED(hr)) {
        NotifyError(hr);
        return FlowResult::Error(hr);
    }
    return DeliverConverted(firstFrame);
}

FlowResult AcmWrapper::DeliverConverted(std::int64_t firstFrame)
{
    // If the converter produced nothing yet, nothing is sent and the flow continues.
    if (m_buffer.empty()) {
        return FlowResult::Ok();
    }
    // The converted bytes move into the sample; the next conversion starts a fresh buffer.
    ComPtr<IMediaSample> converted = BaseOutputPin::NewSample(std::exchange(m_buffer, {}));
    if (!converted) {
        NotifyError(E_OUTOFMEMORY);
        return FlowResult::Error(E_OUTOFMEMORY);
    }
    const int rate = m_converter->Output().sampleRate;
    // Both ends are computed from absolute frame counts, so consecutive samples abut with no
    // accumulated rounding. For example, firstFrame 22050 at 22050 Hz starts at exactly
    // kUnitsPerSecond.
    REFERENCE_TIME start = firstFrame * kUnitsPerSecond / rate;
    REFERENCE_TIME stop = m_converter->FramesOut() * kUnitsPerSecond / rate;
    converted->SetTime(&start, &stop);
    return m_output->Deliver(converted.Get());
}

FlowResult AcmWrapper::Finish()
{
    if (m_converter) {
        // The tail's timestamps continue from where the last delivered sample ended.
        const std::int64_t firstFrame = m_converter->FramesOut();
        m_buffer.clear();
        if (const HRESULT hr = m_converter->Finish(m_buffer); FAILED(hr)) {
            NotifyError(hr);
            return FlowResult::Error(hr);
        }
        // If delivering the tail fails, end of stream is not sent and the failure is returned.
        if (const FlowResult flow = DeliverConverted(firstFrame); !flow.IsOk()) {
            return flow;
        }
    }
    // With no converter, end of stream passes straight through.
    return m_output->DeliverEndOfStream();
}
