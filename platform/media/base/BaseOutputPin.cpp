/*
 * Implements the sending side of negotiation and delivery. Connect, under the filter lock, either
 * tries one complete type or walks this pin's GetMediaType list and then the receiver's, filtering
 * by the partial type and calling AttemptConnection for each. AttemptConnection records the
 * connection before calling the receiver's ReceiveConnection, caches the receiver's IMemInputPin
 * for Deliver and unwinds both sides if a later step fails.
 */
#include "platform/media/base/BaseOutputPin.h"

#include "platform/media/base/BaseFilter.h"
#include "platform/media/graph/MediaSample.h"

namespace {

// Connect tries at most this many types from each side, so an endless enumeration ends.
constexpr int kMaxTypesTried = 256;

bool IsComplete(const AM_MEDIA_TYPE& type)
{
    // formattype is not required: a type with major and subtype set but a null formattype is tried
    // alone; one with a null subtype goes through the enumeration.
    return type.majortype != GUID_NULL && type.subtype != GUID_NULL;
}

// Whether `type` fits the parts of `partial` that are given (null GUIDs are wildcards).
bool MatchesPartial(const AM_MEDIA_TYPE* partial, const AM_MEDIA_TYPE& type)
{
    if (!partial) {
        return true;
    }
    // Example: a partial type with majortype audio and null subtype and formattype fits every
    // audio type offered.
    const auto fits = [](const GUID& wanted, const GUID& offered) { return wanted == GUID_NULL || wanted == offered; };
    return fits(partial->majortype, type.majortype) && fits(partial->subtype, type.subtype) &&
        fits(partial->formattype, type.formattype);
}

} // namespace

BaseOutputPin::BaseOutputPin(BaseFilter& filter, std::wstring name)
    : BasePin(filter, std::move(name), PINDIR_OUTPUT) { }

HRESULT BaseOutputPin::Connect(IPin* receivePin, const AM_MEDIA_TYPE* type)
{
    if (!receivePin) {
        return E_POINTER;
    }
    std::lock_guard lock(Filter().FilterLock());
    if (const HRESULT allowed = CheckConnectionAllowed(*receivePin); FAILED(allowed)) {
        return allowed;
    }
    if (type && IsComplete(*type)) {
        return AttemptConnection(receivePin, *type);
    }
    // Own types first; the second call passes the receiver as both offerer and receiver, so its
    // preferred types are checked here with CheckMediaType and then sent back to it.
    if (SUCCEEDED(TryTypesOf(this, receivePin, type)) || SUCCEEDED(TryTypesOf(receivePin, receivePin, type))) {
        return S_OK;
    }
    return VFW_E_NO_ACCEPTABLE_TYPES;
}

HRESULT BaseOutputPin::TryTypesOf(IPin* offering, IPin* receivePin, const AM_MEDIA_TYPE* partial)
{
    for (int position = 0; position < kMaxTypesTried; ++position) {
        AM_MEDIA_TYPE offered{};
        // Any answer other than S_OK, including VFW_S_NO_MORE_ITEMS or an error, ends the walk;
        // kMaxTypesTried caps an enumerator that never ends.
        if (offering->GetMediaType(position, &offered) != S_OK) {
            break;
        }
        const MediaType owned = MediaType::Adopt(offered);
        if (MatchesPartial(partial, owned.Get()) && SUCCEEDED(AttemptConnection(receivePin, owned.Get()))) {
            return S_OK;
        }
    }
    return VFW_E_NO_ACCEPTABLE_TYPES;
}

HRESULT BaseOutputPin::AttemptConnection(IPin* receivePin, const AM_MEDIA_TYPE& type)
{
    if (FAILED(CheckMediaType(type))) {
        return VFW_E_TYPE_NOT_ACCEPTED;
    }
    // The connection is recorded before ReceiveConnection, so a receiver that queries this pin
    // during that call sees it connected with this type.
    SetConnection(receivePin, type);
    HRESULT hr = receivePin->ReceiveConnection(this, &type);
    if (FAILED(hr)) {
        ClearConnection();
        return hr;
    }
    // Deliver calls Receive through this pointer, so a receiver without IMemInputPin fails the
    // connection.
    hr = receivePin->QueryInterface(IidOf<IMemInputPin>(),
                                    reinterpret_cast<void**>(m_peerInput.ReleaseAndGetAddressOf()));
    if (SUCCEEDED(hr)) {
        hr = OnConnected();
    }
    // Unwinds the peer's side first, then drops the cached input and this pin's own record.
    if (FAILED(hr)) {
        receivePin->Disconnect();
        m_peerInput.Reset();
        ClearConnection();
        return hr;
    }
    return S_OK;
}

HRESULT BaseOutputPin::ReceiveConnection(IPin*, const AM_MEDIA_TYPE*)
{
    return VFW_E_INVALID_DIRECTION;
}

HRESULT BaseOutputPin::Disconnect()
{
    std::lock_guard lock(Filter().FilterLock());
    const HRESULT hr = BasePin::Disconnect();
    // Only S_OK, an actual disconnection, drops the cached input; S_FALSE and VFW_E_NOT_STOPPED
    // leave it unchanged.
    if (hr == S_OK) {
        m_peerInput.Reset();
    }
    return hr;
}

HRESULT BaseOutputPin::EndOfStream()
{
    // End of stream travels downstream into input pins; an output pin sends it with
    // DeliverEndOfStream instead.
    return E_UNEXPECTED;
}

ComPtr<IMediaSample> BaseOutputPin::NewSample(long size)
{
    IMediaSample* sample = nullptr;
    if (FAILED(CreateMediaSample(size, &sample))) {
        return nullptr;
    }
    return ComPtr<IMediaSample>::Attach(sample);
}

ComPtr<IMediaSample> BaseOutputPin::NewSample(std::vector<BYTE> bytes)
{
    return ComPtr<IMediaSample>::Attach(MediaSample::Adopt(std::move(bytes)));
}

FlowResult BaseOutputPin::Deliver(IMediaSample* sample)
{
    // An unconnected pin returns NotNegotiated without calling anything.
    if (!m_peerInput) {
        return FlowResult::NotNegotiated();
    }
    // The receiver's HRESULT, for instance VFW_E_WRONG_STATE from a stopped BaseInputPin or
    // S_FALSE after its end of stream, becomes the FlowResult the streaming thread checks.
    return FlowResult::FromResult(m_peerInput->Receive(sample));
}

FlowResult BaseOutputPin::DeliverEndOfStream()
{
    // EndOfStream belongs to IPin, so it goes through the peer pin rather than the cached
    // IMemInputPin.
    IPin* peer = Peer();
    if (!peer) {
        return FlowResult::NotNegotiated();
    }
    return FlowResult::FromResult(peer->EndOfStream());
}
