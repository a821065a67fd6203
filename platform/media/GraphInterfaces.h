// The filter graph manager's interfaces: building, control, events and seeking.
// Building and control are called on the user-interface thread; the graph streams on its
// filters' worker threads and reports only through events (see FilterInterfaces.h).
#pragma once

#include "platform/media/FilterInterfaces.h"

using OAHWND = LONG_PTR;
using OAFilterState = long;

inline constexpr long EC_COMPLETE = 0x01;
inline constexpr long EC_USERABORT = 0x02;
inline constexpr long EC_ERRORABORT = 0x03;

struct IFilterGraph : IUnknown {
    static constexpr IID Iid = PlatformGuid(0x201);
    using Base = IUnknown;
    // The graph holds a reference to each added filter until it is removed or the graph goes.
    virtual HRESULT AddFilter(IBaseFilter* filter, LPCWSTR name) = 0;
    virtual HRESULT RemoveFilter(IBaseFilter* filter) = 0;
    virtual HRESULT FindFilterByName(LPCWSTR name, IBaseFilter** filter) = 0;
    virtual HRESULT ConnectDirect(IPin* output, IPin* input, const AM_MEDIA_TYPE* type) = 0;
    virtual HRESULT Disconnect(IPin* pin) = 0;

protected:
    ~IFilterGraph() = default;
};

struct IGraphBuilder : IFilterGraph {
    static constexpr IID Iid = PlatformGuid(0x202);
    using Base = IFilterGraph;
    virtual HRESULT Connect(IPin* output, IPin* input) = 0;
    // Builds source, decoders and renderers for every stream of the file that has a decoder.
    virtual HRESULT RenderFile(LPCWSTR file, LPCWSTR playList) = 0;

protected:
    ~IGraphBuilder() = default;
};

struct IMediaControl : IUnknown {
    static constexpr IID Iid = PlatformGuid(0x203);
    using Base = IUnknown;
    virtual HRESULT Run() = 0;
    virtual HRESULT Pause() = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT GetState(long timeoutMs, OAFilterState* state) = 0;

protected:
    ~IMediaControl() = default;
};

struct IMediaEvent : IUnknown {
    static constexpr IID Iid = PlatformGuid(0x204);
    using Base = IUnknown;
    // E_ABORT when no event came within the timeout.
    virtual HRESULT GetEvent(long* code, LONG_PTR* param1, LONG_PTR* param2, long timeoutMs) = 0;
    virtual HRESULT WaitForCompletion(long timeoutMs, long* code) = 0;
    virtual HRESULT FreeEventParams(long code, LONG_PTR param1, LONG_PTR param2) = 0;

protected:
    ~IMediaEvent() = default;
};

struct IMediaEventEx : IMediaEvent {
    static constexpr IID Iid = PlatformGuid(0x205);
    using Base = IMediaEvent;
    // Posts `message` (wParam 0, lParam `instanceData`) to `window` whenever an event is queued.
    // A null window stops the notifications.
    virtual HRESULT SetNotifyWindow(OAHWND window, long message, LONG_PTR instanceData) = 0;

protected:
    ~IMediaEventEx() = default;
};

struct IMediaSeeking : IUnknown {
    static constexpr IID Iid = PlatformGuid(0x206);
    using Base = IUnknown;
    virtual HRESULT GetDuration(LONGLONG* duration) = 0;
    virtual HRESULT GetStopPosition(LONGLONG* stop) = 0;
    virtual HRESULT GetCurrentPosition(LONGLONG* current) = 0;
    virtual HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) = 0;

protected:
    ~IMediaSeeking() = default;
};

inline constexpr DWORD AM_SEEKING_NoPositioning = 0;
inline constexpr DWORD AM_SEEKING_AbsolutePositioning = 1;

using OAEVENT = LONG_PTR;
inline constexpr long OATRUE = -1;
inline constexpr long OAFALSE = 0;

// The video window of a playback graph. Without a video renderer in the graph, the window
// calls answer E_NOINTERFACE.
struct IVideoWindow : IUnknown {
    static constexpr IID Iid = PlatformGuid(0x207);
    using Base = IUnknown;
    virtual HRESULT get_Visible(long* visible) = 0;
    virtual HRESULT put_Visible(long visible) = 0;
    virtual HRESULT put_Owner(OAHWND owner) = 0;
    virtual HRESULT get_Owner(OAHWND* owner) = 0;
    virtual HRESULT NotifyOwnerMessage(OAHWND window, long message, LONG_PTR wParam, LONG_PTR lParam) = 0;

protected:
    ~IVideoWindow() = default;
};

struct IBasicVideo : IUnknown {
    static constexpr IID Iid = PlatformGuid(0x208);
    using Base = IUnknown;
    // VFW_E_NOT_CONNECTED without a connected video renderer.
    virtual HRESULT GetVideoSize(long* width, long* height) = 0;

protected:
    ~IBasicVideo() = default;
};

// Volume in hundredths of a decibel, 0 (full) down to -10 000 (silence).
struct IBasicAudio : IUnknown {
    static constexpr IID Iid = PlatformGuid(0x209);
    using Base = IUnknown;
    virtual HRESULT put_Volume(long volume) = 0;
    virtual HRESULT get_Volume(long* volume) = 0;

protected:
    ~IBasicAudio() = default;
};
