// BaseOutputPin: the sending side of a connection.
//
// Connection: Connect offers the pin's own types (override GetMediaType: 0, 1, ... then
// VFW_S_NO_MORE_ITEMS) and then the receiver's, each checked with CheckMediaType, to the
// receiver's ReceiveConnection until one is accepted. A complete type given to Connect is
// tried alone. OnConnected runs once both sides agree (set up converters there).
//
// Data flow: the filter's streaming thread (never the thread controlling the graph) makes a
// sample with NewSample, fills it and calls Deliver, which calls the peer's Receive and may
// block while the receiver's queue is full. After the last sample it calls
// DeliverEndOfStream once. A result other than Ok means: stop pushing (Flushing when the
// receiver stops, EndOfStream when it wants no more, Error when it failed and has reported
// the failure itself).
#pragma once

#include "platform/media/base/BasePin.h"
#include "platform/media/base/FlowResult.h"

#include <vector>

class BaseOutputPin : public BasePin {
public:
    BaseOutputPin(BaseFilter& filter, std::wstring name);

    HRESULT Connect(IPin* receivePin, const AM_MEDIA_TYPE* type) override;
    HRESULT ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) override;
    HRESULT Disconnect() override;
    HRESULT EndOfStream() override;

    // A sample of `size` bytes, or nullptr when memory runs out.
    static ComPtr<IMediaSample> NewSample(long size);
    // A sample that takes over `bytes` without copying them, all of them in use.
    static ComPtr<IMediaSample> NewSample(std::vector<BYTE> bytes);
    FlowResult Deliver(IMediaSample* sample);
    FlowResult DeliverEndOfStream();

protected:
    // Tries one complete type against `receivePin`.
    HRESULT AttemptConnection(IPin* receivePin, const AM_MEDIA_TYPE& type);

private:
    HRESULT TryTypesOf(IPin* offering, IPin* receivePin, const AM_MEDIA_TYPE* partial);

    ComPtr<IMemInputPin> m_peerInput;
};
