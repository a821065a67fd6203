// The editing timeline and the render engine that turns it into the front of a graph.
// Called on the user-interface thread only.
#pragma once

#include "platform/media/GraphInterfaces.h"

enum TIMELINE_MAJOR_TYPE {
    TIMELINE_MAJOR_TYPE_COMPOSITE = 1,
    TIMELINE_MAJOR_TYPE_TRACK = 2,
    TIMELINE_MAJOR_TYPE_SOURCE = 4,
    TIMELINE_MAJOR_TYPE_TRANSITION = 8,
    TIMELINE_MAJOR_TYPE_EFFECT = 16,
    TIMELINE_MAJOR_TYPE_GROUP = 128,
};

inline constexpr long SFN_VALIDATEF_CHECK = 0x1;
inline constexpr long SFN_VALIDATEF_POPUP = 0x2;
inline constexpr long SFN_VALIDATEF_TELLME = 0x4;
inline constexpr long SFN_VALIDATEF_REPLACE = 0x8;

inline constexpr long CONNECTF_DYNAMIC_NONE = 0;
inline constexpr long CONNECTF_DYNAMIC_SOURCES = 1;

struct IAMTimelineObj : IUnknown {
    static constexpr IID Iid = PlatformGuid(0x301);
    using Base = IUnknown;
    virtual HRESULT GetStartStop(REFERENCE_TIME* start, REFERENCE_TIME* stop) = 0;
    virtual HRESULT SetStartStop(REFERENCE_TIME start, REFERENCE_TIME stop) = 0;
    virtual HRESULT GetTimelineType(TIMELINE_MAJOR_TYPE* type) = 0;

protected:
    ~IAMTimelineObj() = default;
};

struct IAMTimeline : IUnknown {
    static constexpr IID Iid = PlatformGuid(0x302);
    using Base = IUnknown;
    virtual HRESULT CreateEmptyNode(IAMTimelineObj** node, TIMELINE_MAJOR_TYPE type) = 0;
    virtual HRESULT AddGroup(IAMTimelineObj* group) = 0;
    virtual HRESULT GetGroupCount(long* count) = 0;
    virtual HRESULT GetGroup(IAMTimelineObj** group, long index) = 0;
    // Reports (S_FALSE) when a source's file is missing; changes nothing.
    virtual HRESULT ValidateSourceNames(long flags, IUnknown* locator, LONG_PTR notifyEvent) = 0;
    virtual HRESULT GetDuration(REFERENCE_TIME* duration) = 0;

protected:
    ~IAMTimeline() = default;
};

struct IAMTimelineGroup : IUnknown {
    static constexpr IID Iid = PlatformGuid(0x303);
    using Base = IUnknown;
    virtual HRESULT SetMediaType(AM_MEDIA_TYPE* type) = 0;
    virtual HRESULT GetMediaType(AM_MEDIA_TYPE* type) = 0;
    virtual HRESULT SetPreviewMode(BOOL preview) = 0;
    virtual HRESULT GetPreviewMode(BOOL* preview) = 0;

protected:
    ~IAMTimelineGroup() = default;
};

struct IAMTimelineComp : IUnknown {
    static constexpr IID Iid = PlatformGuid(0x304);
    using Base = IUnknown;
    // Priority -1 appends after every existing track.
    virtual HRESULT VTrackInsBefore(IAMTimelineObj* track, long priority) = 0;
    virtual HRESULT VTrackGetCount(long* count) = 0;
    virtual HRESULT GetVTrack(IAMTimelineObj** track, long index) = 0;

protected:
    ~IAMTimelineComp() = default;
};

struct IAMTimelineTrack : IUnknown {
    static constexpr IID Iid = PlatformGuid(0x305);
    using Base = IUnknown;
    virtual HRESULT SrcAdd(IAMTimelineObj* source) = 0;
    virtual HRESULT GetSourcesCount(long* count) = 0;
    virtual HRESULT GetSource(IAMTimelineObj** source, long index) = 0;

protected:
    ~IAMTimelineTrack() = default;
};

struct IAMTimelineSrc : IUnknown {
    static constexpr IID Iid = PlatformGuid(0x306);
    using Base = IUnknown;
    virtual HRESULT GetMediaTimes(REFERENCE_TIME* start, REFERENCE_TIME* stop) = 0;
    virtual HRESULT SetMediaTimes(REFERENCE_TIME start, REFERENCE_TIME stop) = 0;
    virtual HRESULT GetMediaName(BSTR* name) = 0; // the caller frees it with SysFreeString
    virtual HRESULT SetMediaName(BSTR name) = 0;

protected:
    ~IAMTimelineSrc() = default;
};

// Offered by a timeline source: one linear scale of its sound, applied after the downmix to
// the group's format (1, the default, leaves its samples exactly as decoded).
struct ISourceGain : IUnknown {
    static constexpr IID Iid = PlatformGuid(0x309);
    using Base = IUnknown;
    virtual HRESULT SetGain(double gain) = 0; // E_INVALIDARG unless finite and not negative
    virtual HRESULT GetGain(double* gain) = 0;

protected:
    ~ISourceGain() = default;
};

// Offered by the render engine: the first source file its render failed at, found when the
// front end was connected (a file gone or unreadable) or while streaming (a read or decoding
// failure), so a failure can name its input however it came.
struct ISourceFailure : IUnknown {
    static constexpr IID Iid = PlatformGuid(0x308);
    using Base = IUnknown;
    // S_OK with the path, the failure's code and, when the reader could say more than the
    // code does, a sentence of its own (else an empty string); S_FALSE with nulls and S_OK as
    // the code when no source failed. `code` and `reason` may be null. The caller frees the
    // strings with SysFreeString.
    virtual HRESULT GetFailedSource(BSTR* path, HRESULT* code, BSTR* reason) = 0;

protected:
    ~ISourceFailure() = default;
};

struct IRenderEngine : IUnknown {
    static constexpr IID Iid = PlatformGuid(0x307);
    using Base = IUnknown;
    virtual HRESULT SetTimelineObject(IAMTimeline* timeline) = 0;
    virtual HRESULT GetTimelineObject(IAMTimeline** timeline) = 0;
    virtual HRESULT SetDynamicReconnectLevel(long level) = 0;
    // Builds the engine's graph: one output pin a group, producing the group's sound.
    // Fails with a clear code when a source file cannot be opened.
    virtual HRESULT ConnectFrontEnd() = 0;
    virtual HRESULT GetFilterGraph(IGraphBuilder** graph) = 0;
    virtual HRESULT GetGroupOutputPin(long group, IPin** pin) = 0;
    // Connects each group output to the default audio renderer.
    virtual HRESULT RenderOutputPins() = 0;
    // Stops and tears down the graph the engine built.
    virtual HRESULT ScrapIt() = 0;

protected:
    ~IRenderEngine() = default;
};
