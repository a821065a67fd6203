// The media detector: streams of a file and a picture of its first video frame.
#pragma once

#include "platform/media/MediaTypes.h"
#include "platform/system/BitmapInfo.h"

struct IMediaDet : IUnknown {
    static constexpr IID Iid = PlatformGuid(0x601);
    using Base = IUnknown;
    virtual HRESULT put_Filename(BSTR file) = 0;
    virtual HRESULT get_OutputStreams(long* count) = 0;
    virtual HRESULT put_CurrentStream(long stream) = 0;
    virtual HRESULT get_StreamType(GUID* majorType) = 0;
    virtual HRESULT get_StreamLength(double* seconds) = 0;
    // With a null buffer sets *size to the bytes needed: a 40-byte BITMAPINFOHEADER followed by
    // bottom-up 24-bit pixels of the frame at `seconds`, scaled to width x height.
    virtual HRESULT GetBitmapBits(double seconds, long* size, char* buffer, long width, long height) = 0;

protected:
    ~IMediaDet() = default;
};
