// Filters, pins and samples: the streaming graph's building blocks.
//
// Data-flow contract (push model):
// - An output pin pushes samples into the connected input pin's IMemInputPin::Receive on the
//   upstream filter's streaming thread. Receive may block while a bounded queue downstream is
//   full; it returns S_OK to ask for more, S_FALSE or a failure to ask the sender to stop.
// - After its last sample the sender calls IPin::EndOfStream on the connected input pin, once.
//   A filter passes end of stream on only after everything it received has been handled, so
//   when a renderer sees end of stream every file upstream of it is complete.
// - A renderer (a filter with a connected input and no connected output) reports end of stream
//   to the graph with IMediaEventSink::Notify(EC_COMPLETE, 0, 0), and a streaming failure with
//   EC_ERRORABORT and the result code as first parameter.
// - IMediaFilter::Stop returns promptly in any state, even while another thread is blocked in
//   this filter's Receive (that call then returns VFW_E_WRONG_STATE), joins the filter's own
//   threads and leaves every file the filter wrote finalized. Receive after Stop fails.
// - Samples are created by the sender (CreateMediaSample) and not kept by the receiver after
//   Receive returns unless it AddRefs them. A sample's time stamps are media times (100 ns);
//   on a MEDIATYPE_Stream connection they are byte positions in the output file.
// - Connection: IPin::Connect on an output pin offers its types (GetMediaType 0, 1, ...) to
//   the input pin's ReceiveConnection until one is accepted. Types are negotiated while the
//   graph is stopped.
#pragma once

#include "platform/media/MediaTypes.h"

struct IFilterGraph;
struct IBaseFilter;
struct IEnumPins;

enum PIN_DIRECTION { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 };
enum FILTER_STATE { State_Stopped = 0, State_Paused = 1, State_Running = 2 };

struct PIN_INFO {
    IBaseFilter* pFilter; // counted; the caller releases it
    PIN_DIRECTION dir;
    wchar_t achName[128];
};

struct FILTER_INFO {
    wchar_t achName[128];
    IFilterGraph* pGraph; // counted; the caller releases it
};

struct IMediaSample : IUnknown {
    static constexpr IID Iid = PlatformGuid(0x101);
    using Base = IUnknown;
    virtual HRESULT GetPointer(BYTE** buffer) = 0;
    virtual long GetSize() = 0;
    virtual HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) = 0;
    virtual HRESULT SetTime(REFERENCE_TIME* start, REFERENCE_TIME* stop) = 0;
    virtual long GetActualDataLength() = 0;
    virtual HRESULT SetActualDataLength(long length) = 0;

protected:
    ~IMediaSample() = default;
};

// A sample with a buffer of `size` bytes, actual length 0 and no time stamps.
HRESULT CreateMediaSample(long size, IMediaSample** sample);

struct IPin : IUnknown {
    static constexpr IID Iid = PlatformGuid(0x102);
    using Base = IUnknown;
    virtual HRESULT Connect(IPin* receivePin, const AM_MEDIA_TYPE* type) = 0;
    virtual HRESULT ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) = 0;
    virtual HRESULT Disconnect() = 0;
    virtual HRESULT ConnectedTo(IPin** pin) = 0;
    virtual HRESULT ConnectionMediaType(AM_MEDIA_TYPE* type) = 0;
    virtual HRESULT QueryPinInfo(PIN_INFO* info) = 0;
    virtual HRESULT QueryDirection(PIN_DIRECTION* direction) = 0;
    virtual HRESULT QueryAccept(const AM_MEDIA_TYPE* type) = 0;
    // The pin's preferred types in order; VFW_S_NO_MORE_ITEMS past the last.
    virtual HRESULT GetMediaType(int position, AM_MEDIA_TYPE* type) = 0;
    virtual HRESULT EndOfStream() = 0;

protected:
    ~IPin() = default;
};

struct IMemInputPin : IUnknown {
    static constexpr IID Iid = PlatformGuid(0x103);
    using Base = IUnknown;
    virtual HRESULT Receive(IMediaSample* sample) = 0;

protected:
    ~IMemInputPin() = default;
};

struct IEnumPins : IUnknown {
    static constexpr IID Iid = PlatformGuid(0x104);
    using Base = IUnknown;
    virtual HRESULT Next(ULONG count, IPin** pins, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;

protected:
    ~IEnumPins() = default;
};

struct IPersist : IUnknown {
    static constexpr IID Iid = PlatformGuid(0x105);
    using Base = IUnknown;
    virtual HRESULT GetClassID(CLSID* clsid) = 0;

protected:
    ~IPersist() = default;
};

struct IMediaFilter : IPersist {
    static constexpr IID Iid = PlatformGuid(0x106);
    using Base = IPersist;
    virtual HRESULT Stop() = 0;
    virtual HRESULT Pause() = 0;
    virtual HRESULT Run(REFERENCE_TIME start) = 0;
    virtual HRESULT GetState(DWORD timeoutMs, FILTER_STATE* state) = 0;

protected:
    ~IMediaFilter() = default;
};

struct IBaseFilter : IMediaFilter {
    static constexpr IID Iid = PlatformGuid(0x107);
    using Base = IMediaFilter;
    virtual HRESULT EnumPins(IEnumPins** pins) = 0;
    virtual HRESULT QueryFilterInfo(FILTER_INFO* info) = 0;
    // The graph calls this when the filter is added (graph set) and removed (graph null).
    // The filter keeps no reference to the graph, which owns it.
    virtual HRESULT JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) = 0;

protected:
    ~IBaseFilter() = default;
};

// Renderers report to the graph through this interface of the graph.
struct IMediaEventSink : IUnknown {
    static constexpr IID Iid = PlatformGuid(0x108);
    using Base = IUnknown;
    virtual HRESULT Notify(long code, LONG_PTR param1, LONG_PTR param2) = 0;

protected:
    ~IMediaEventSink() = default;
};
