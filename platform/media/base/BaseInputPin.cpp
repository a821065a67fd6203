/*
 * Implements the receiving side: refusing outgoing connects, accepting ReceiveConnection after the
 * shared checks, and gating Receive and EndOfStream on the active and end-of-stream flags. Both
 * streaming calls hold m_receiveMutex for their whole run, which is what WaitForStreamingCalls
 * relies on during Stop.
 */
#include "platform/media/base/BaseInputPin.h"

#include "platform/media/base/BaseFilter.h"

BaseInputPin::BaseInputPin(BaseFilter& filter, std::wstring name) : BasePin(filter, std::move(name), PINDIR_INPUT) { }

HRESULT BaseInputPin::Connect(IPin*, const AM_MEDIA_TYPE*)
{
    // Connections start from the output side.
    return VFW_E_INVALID_DIRECTION;
}

HRESULT BaseInputPin::ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type)
{
    if (!connector || !type) {
        return E_POINTER;
    }
    std::lock_guard lock(Filter().FilterLock());
    if (const HRESULT allowed = CheckConnectionAllowed(*connector); FAILED(allowed)) {
        return allowed;
    }
    // Any CheckMediaType failure is reported as VFW_E_TYPE_NOT_ACCEPTED.
    if (FAILED(CheckMediaType(*type))) {
        return VFW_E_TYPE_NOT_ACCEPTED;
    }
    SetConnection(connector, *type);
    const HRESULT hr = OnConnected();
    if (FAILED(hr)) {
        ClearConnection();
        return hr;
    }
    return S_OK;
}

HRESULT BaseInputPin::EndOfStream()
{
    std::lock_guard lock(m_receiveMutex);
    if (!m_active.load()) {
        return VFW_E_WRONG_STATE;
    }
    // exchange lets only the first EndOfStream of a run reach OnEndOfStream; later ones return
    // S_OK.
    if (m_endOfStream.exchange(true)) {
        return S_OK;
    }
    return OnEndOfStream().Code();
}

HRESULT BaseInputPin::Receive(IMediaSample* sample)
{
    if (!sample) {
        return E_POINTER;
    }
    std::lock_guard lock(m_receiveMutex);
    if (!m_active.load()) {
        return VFW_E_WRONG_STATE;
    }
    if (m_endOfStream.load()) {
        return S_FALSE;
    }
    return OnReceive(sample).Code();
}

void BaseInputPin::SetActive(bool active)
{
    if (active) {
        // The end-of-stream flag is reset only on activation, so ReachedEndOfStream can still be
        // read after a stop.
        m_endOfStream = false;
    }
    m_active = active;
}

void BaseInputPin::WaitForStreamingCalls()
{
    // Taking and dropping the lock returns once any Receive or EndOfStream in progress has
    // finished; later calls already see m_active false.
    std::lock_guard lock(m_receiveMutex);
}

bool BaseInputPin::QueryPinInterface(REFIID iid, void** object)
{
    if (iid == IMemInputPin::Iid) {
        *object = static_cast<IMemInputPin*>(this);
        return true;
    }
    return false;
}
