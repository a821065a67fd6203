// Graph completion helpers: the capture graph builder, stream configuration of the ACM
// Wrapper's output, the File Writer's sink interfaces, and the mux's interleaving setting.
#pragma once

#include "platform/media/GraphInterfaces.h"

// Category for FindInterface: search upstream of the given filter only.
inline constexpr GUID LOOK_UPSTREAM_ONLY = PlatformGuid(0x401);

struct ICaptureGraphBuilder2 : IUnknown {
    static constexpr IID Iid = PlatformGuid(0x402);
    using Base = IUnknown;
    virtual HRESULT SetFiltergraph(IGraphBuilder* graph) = 0;
    virtual HRESULT GetFiltergraph(IGraphBuilder** graph) = 0;
    // Connects `source` (a pin or a filter) through `intermediate` (may be null) into `sink`.
    virtual HRESULT RenderStream(const GUID* category, const GUID* type, IUnknown* source, IBaseFilter* intermediate,
                                 IBaseFilter* sink) = 0;
    // Looks for `iid` on the filters and pins upstream of `filter` (with LOOK_UPSTREAM_ONLY).
    virtual HRESULT FindInterface(const GUID* category, const GUID* type, IBaseFilter* filter, REFIID iid,
                                  void** object) = 0;

protected:
    ~ICaptureGraphBuilder2() = default;
};

struct IAMStreamConfig : IUnknown {
    static constexpr IID Iid = PlatformGuid(0x403);
    using Base = IUnknown;
    // Setting the format of a connected pin reconnects it to the same peer.
    virtual HRESULT SetFormat(AM_MEDIA_TYPE* type) = 0;
    // The caller frees the result with DeleteMediaType.
    virtual HRESULT GetFormat(AM_MEDIA_TYPE** type) = 0;

protected:
    ~IAMStreamConfig() = default;
};

struct IFileSinkFilter : IUnknown {
    static constexpr IID Iid = PlatformGuid(0x404);
    using Base = IUnknown;
    virtual HRESULT SetFileName(LPCWSTR file, const AM_MEDIA_TYPE* type) = 0;
    virtual HRESULT GetCurFile(LPWSTR* file, AM_MEDIA_TYPE* type) = 0; // file from CoTaskMemAlloc

protected:
    ~IFileSinkFilter() = default;
};

inline constexpr DWORD AM_FILE_OVERWRITE = 0x1;

struct IFileSinkFilter2 : IFileSinkFilter {
    static constexpr IID Iid = PlatformGuid(0x405);
    using Base = IFileSinkFilter;
    virtual HRESULT SetMode(DWORD flags) = 0;
    virtual HRESULT GetMode(DWORD* flags) = 0;

protected:
    ~IFileSinkFilter2() = default;
};

enum InterleavingMode {
    INTERLEAVE_NONE = 0,
    INTERLEAVE_CAPTURE = 1,
    INTERLEAVE_FULL = 2,
    INTERLEAVE_NONE_BUFFERED = 3
};

struct IConfigInterleaving : IUnknown {
    static constexpr IID Iid = PlatformGuid(0x406);
    using Base = IUnknown;
    virtual HRESULT put_Mode(InterleavingMode mode) = 0;
    virtual HRESULT get_Mode(InterleavingMode* mode) = 0;

protected:
    ~IConfigInterleaving() = default;
};
