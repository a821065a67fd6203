/*
 * Implements what input and output pins share: COM identity, the recorded connection and the
 * queries the graph makes. Reference counts are forwarded to the owning filter, so any pointer
 * handed out for a pin keeps the filter alive. SetConnection and ClearConnection are the only
 * writers of the peer and type; the direction-specific connect paths call them under the filter
 * lock, and ClearConnection raises OnDisconnected only when a peer was actually dropped.
 */
#include "platform/media/base/BasePin.h"

#include "platform/media/MediaErrors.h"
#include "platform/media/base/BaseFilter.h"

#include <cwchar>

BasePin::BasePin(BaseFilter& filter, std::wstring name, PIN_DIRECTION direction)
    : m_filter(filter), m_name(std::move(name)), m_direction(direction)
{
}

BasePin::~BasePin() = default;

HRESULT BasePin::QueryInterface(REFIID iid, void** object)
{
    if (!object) {
        return E_POINTER;
    }
    *object = nullptr;
    // IUnknown and IPin share the IPin base; other interfaces come from QueryPinInterface, which
    // sets the pointer without AddRef, so the single AddRef below covers both paths.
    if (iid == IUnknown::Iid || iid == IPin::Iid) {
        *object = static_cast<IPin*>(this);
    } else if (!QueryPinInterface(iid, object)) {
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG BasePin::AddRef()
{
    return m_filter.AddRef();
}

ULONG BasePin::Release()
{
    return m_filter.Release();
}

HRESULT BasePin::Disconnect()
{
    std::lock_guard lock(m_filter.FilterLock());
    // Connections are not torn down while the filter is paused or running.
    if (!m_filter.IsStopped()) {
        return VFW_E_NOT_STOPPED;
    }
    // S_FALSE tells the caller there was nothing to disconnect.
    if (!m_peer) {
        return S_FALSE;
    }
    ClearConnection();
    return S_OK;
}

HRESULT BasePin::ConnectedTo(IPin** pin)
{
    if (!pin) {
        return E_POINTER;
    }
    *pin = m_peer.Get();
    if (!*pin) {
        return VFW_E_NOT_CONNECTED;
    }
    (*pin)->AddRef();
    return S_OK;
}

HRESULT BasePin::ConnectionMediaType(AM_MEDIA_TYPE* type)
{
    if (!type) {
        return E_POINTER;
    }
    *type = AM_MEDIA_TYPE{};
    // The output was zeroed first, so a caller receives an empty type along with
    // VFW_E_NOT_CONNECTED.
    if (!m_peer) {
        return VFW_E_NOT_CONNECTED;
    }
    return m_type.CopyTo(type);
}

HRESULT BasePin::QueryPinInfo(PIN_INFO* info)
{
    if (!info) {
        return E_POINTER;
    }
    info->pFilter = &m_filter;
    // The filter pointer is handed out counted; the caller releases it.
    m_filter.AddRef();
    info->dir = m_direction;
    std::wcsncpy(info->achName, m_name.c_str(), std::size(info->achName) - 1);
    info->achName[std::size(info->achName) - 1] = L'\0';
    return S_OK;
}

HRESULT BasePin::QueryDirection(PIN_DIRECTION* direction)
{
    if (!direction) {
        return E_POINTER;
    }
    *direction = m_direction;
    return S_OK;
}

HRESULT BasePin::QueryAccept(const AM_MEDIA_TYPE* type)
{
    if (!type) {
        return E_POINTER;
    }
    // Any failure collapses to S_FALSE, the IPin answer for a type that is not accepted.
    return SUCCEEDED(CheckMediaType(*type)) ? S_OK : S_FALSE;
}

HRESULT BasePin::GetMediaType(int position, AM_MEDIA_TYPE* type)
{
    if (!type) {
        return E_POINTER;
    }
    // By default no types are offered: position 0 already gives VFW_S_NO_MORE_ITEMS, so Connect's
    // walk over this pin ends at once, and a negative position is E_INVALIDARG.
    return position < 0 ? E_INVALIDARG : VFW_S_NO_MORE_ITEMS;
}

void BasePin::SetConnection(IPin* peer, const AM_MEDIA_TYPE& type)
{
    m_peer = ComPtr<IPin>(peer);
    m_type = MediaType(type);
}

void BasePin::ClearConnection()
{
    // Captured before the reset, since OnDisconnected must run only for a pin that had a peer.
    const bool wasConnected = static_cast<bool>(m_peer);
    m_peer.Reset();
    m_type = MediaType();
    if (wasConnected) {
        OnDisconnected();
    }
}

HRESULT BasePin::CheckConnectionAllowed(IPin& peer) const
{
    if (IsConnected()) {
        return VFW_E_ALREADY_CONNECTED;
    }
    if (!m_filter.IsStopped()) {
        return VFW_E_NOT_STOPPED;
    }
    PIN_DIRECTION peerDirection = m_direction;
    // The peer must answer and face the other way; an input connecting to an input, or a peer
    // whose direction cannot be read, is refused.
    if (FAILED(peer.QueryDirection(&peerDirection)) || peerDirection == m_direction) {
        return VFW_E_INVALID_DIRECTION;
    }
    return S_OK;
}
