// Media types: the description of a stream that pins agree on when they connect, and the
// PCM wave format block. Plain data; any thread.
#pragma once

#include "platform/com/PlatformGuid.h"
#include "platform/com/Unknown.h"
#include "platform/media/PcmFormat.h"

struct AM_MEDIA_TYPE {
    GUID majortype;
    GUID subtype;
    BOOL bFixedSizeSamples;
    BOOL bTemporalCompression;
    ULONG lSampleSize;
    GUID formattype;
    IUnknown* pUnk;
    ULONG cbFormat;
    BYTE* pbFormat; // allocated with CoTaskMemAlloc
};

#pragma pack(push, 1)
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);

inline constexpr WORD WAVE_FORMAT_PCM = 1;

inline constexpr GUID MEDIATYPE_Audio = PlatformGuid(0x001);
inline constexpr GUID MEDIATYPE_Video = PlatformGuid(0x002);
inline constexpr GUID MEDIATYPE_Stream = PlatformGuid(0x003);
inline constexpr GUID MEDIASUBTYPE_PCM = PlatformGuid(0x010);
inline constexpr GUID MEDIASUBTYPE_WAVE = PlatformGuid(0x011);
inline constexpr GUID MEDIASUBTYPE_RGB24 = PlatformGuid(0x012);
inline constexpr GUID FORMAT_WaveFormatEx = PlatformGuid(0x020);
inline constexpr GUID FORMAT_VideoInfo = PlatformGuid(0x021);
inline constexpr GUID TIME_FORMAT_MEDIA_TIME = PlatformGuid(0x030);

// Frees the format block and the object reference of `type`, not `type` itself.
void FreeMediaType(AM_MEDIA_TYPE& type);
// Frees `type` and what it holds (a type from CoTaskMemAlloc, as IAMStreamConfig::GetFormat gives).
void DeleteMediaType(AM_MEDIA_TYPE* type);
// Deep copy into `target`, which holds nothing yet.
HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE* source);
// A PCM audio type with its wave format block.
AM_MEDIA_TYPE MakePcmMediaType(DWORD samplesPerSecond, WORD channels, WORD bitsPerSample);
AM_MEDIA_TYPE MakePcmMediaType(const PcmFormat& format);
// The layout a wave format block describes; whether it is PCM at all is the caller's check.
PcmFormat PcmFormatOf(const WAVEFORMATEX& wave);
// The wave format of a PCM type, or nullptr when `type` is not one.
const WAVEFORMATEX* WaveFormatOf(const AM_MEDIA_TYPE& type);
