// BaseInputPin: the receiving side of a connection, with IMemInputPin.
//
// Data flow: Receive and EndOfStream arrive on the upstream filter's streaming thread and run
// OnReceive and OnEndOfStream under the pin's receive lock, one call at a time. While the
// filter is stopped both refuse with VFW_E_WRONG_STATE; after end of stream Receive answers
// S_FALSE (no more data wanted) until the filter starts again. OnReceive may block (a full
// bounded queue) as long as the filter's OnStopRequested wakes it. A sample is not kept after
// OnReceive returns unless it is AddRef'd.
// Override CheckMediaType to choose the accepted types; OnConnected runs when a connection
// is made (an input pin may offer new output types from there).
#pragma once

#include "platform/media/base/BasePin.h"
#include "platform/media/base/FlowResult.h"

#include <atomic>
#include <mutex>

class BaseInputPin : public BasePin, public IMemInputPin {
public:
    BaseInputPin(BaseFilter& filter, std::wstring name);

    // IUnknown: the pin's, for both interfaces
    HRESULT QueryInterface(REFIID iid, void** object) override { return BasePin::QueryInterface(iid, object); }
    ULONG AddRef() override { return BasePin::AddRef(); }
    ULONG Release() override { return BasePin::Release(); }

    HRESULT Connect(IPin* receivePin, const AM_MEDIA_TYPE* type) override;
    HRESULT ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) override;
    HRESULT EndOfStream() override;
    // IMemInputPin
    HRESULT Receive(IMediaSample* sample) override;

    void SetActive(bool active) override;
    void WaitForStreamingCalls() override;
    bool IsActive() const { return m_active.load(); }
    bool ReachedEndOfStream() const { return m_endOfStream.load(); }

protected:
    virtual FlowResult OnReceive(IMediaSample* sample) = 0;
    // Pass end of stream on only after everything received has been handled.
    virtual FlowResult OnEndOfStream() { return FlowResult::Ok(); }
    bool QueryPinInterface(REFIID iid, void** object) override;

private:
    std::mutex m_receiveMutex;
    std::atomic<bool> m_active{false};
    std::atomic<bool> m_endOfStream{false};
};
