// BasePin: the common part of input and output pins: name, direction, owning filter, the
// connected peer (a counted reference, released on Disconnect; the graph disconnects every
// pin before it lets its filters go) and the media type of the connection.
// A pin's AddRef and Release count on its filter, so a pin lives as long as its filter.
// Connections change only while the filter is stopped, under the filter's lock; streaming
// threads may read them without locking.
#pragma once

#include "platform/media/FilterInterfaces.h"

#include "platform/com/ComPtr.h"
#include "platform/media/base/MediaType.h"

#include <string>

class BaseFilter;

class BasePin : public IPin {
public:
    BasePin(BaseFilter& filter, std::wstring name, PIN_DIRECTION direction);
    virtual ~BasePin();
    BasePin(const BasePin&) = delete;
    BasePin& operator=(const BasePin&) = delete;

    // IUnknown
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    // IPin, the part both directions share
    HRESULT Disconnect() override;
    HRESULT ConnectedTo(IPin** pin) override;
    HRESULT ConnectionMediaType(AM_MEDIA_TYPE* type) override;
    HRESULT QueryPinInfo(PIN_INFO* info) override;
    HRESULT QueryDirection(PIN_DIRECTION* direction) override;
    HRESULT QueryAccept(const AM_MEDIA_TYPE* type) override;
    HRESULT GetMediaType(int position, AM_MEDIA_TYPE* type) override;

    BaseFilter& Filter() const { return m_filter; }
    const std::wstring& Name() const { return m_name; }
    PIN_DIRECTION Direction() const { return m_direction; }
    bool IsConnected() const { return static_cast<bool>(m_peer); }
    IPin* Peer() const { return m_peer.Get(); }
    const MediaType& ConnectedType() const { return m_type; }

    // The filter calls this when it leaves Stopped (true) and when it stops (false).
    virtual void SetActive(bool) { }
    // The filter waits on this after OnStopRequested; input pins block while a Receive runs.
    virtual void WaitForStreamingCalls() { }

protected:
    // Whether this pin may connect to `peer` now: unconnected, filter stopped, and `peer`
    // facing the other way. The caller holds the filter lock.
    HRESULT CheckConnectionAllowed(IPin& peer) const;
    // Whether the pin can carry `type`: S_OK, or a failure (VFW_E_TYPE_NOT_ACCEPTED).
    virtual HRESULT CheckMediaType(const AM_MEDIA_TYPE& type) = 0;
    // After the connection is made, both sides agreed; a failure undoes the connection.
    virtual HRESULT OnConnected() { return S_OK; }
    virtual void OnDisconnected() { }
    // Extra interfaces of the pin (IAMStreamConfig, ...): set *object without AddRef.
    virtual bool QueryPinInterface(REFIID, void**) { return false; }

    void SetConnection(IPin* peer, const AM_MEDIA_TYPE& type);
    void ClearConnection();

private:
    BaseFilter& m_filter;
    const std::wstring m_name;
    const PIN_DIRECTION m_direction;
    ComPtr<IPin> m_peer;
    MediaType m_type;
};
