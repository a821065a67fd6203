#include "platform/media/encode/FfmpegResult.h"

#include "platform/media/MediaErrors.h"
#include "platform/system/PosixError.h"

extern "C" {
#include <libavutil/error.h>
}

#include <cerrno>

HRESULT FfmpegResult(int error)
{
    constexpr int kLargestErrno = 4095;
    if (error == AVERROR(ENOMEM)) {
        return E_OUTOFMEMORY;
    }
    // The encoder only ever creates its file, so a name not found is a folder not found.
    if (error == AVERROR(ENOENT)) {
        return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    }
    if (error == AVERROR_INVALIDDATA) {
        return MEDIA_E_INVALID_DATA;
    }
    if (error == AVERROR_PATCHWELCOME) {
        return MEDIA_E_UNSUPPORTED_CODING;
    }
    if (error < 0 && -error <= kLargestErrno) {
        return HRESULT_FROM_WIN32(Win32ErrorFromErrno(-error));
    }
    return E_FAIL;
}

HRESULT FfmpegDecodingResult(int error, PacketPlace place)
{
    if (error == AVERROR(ENOMEM)) {
        return E_OUTOFMEMORY;
    }
    if (error == AVERROR_PATCHWELCOME) {
        return MEDIA_E_UNSUPPORTED_CODING;
    }
    // A frame the decoder cannot take where the file stops was cut short.
    return place == PacketPlace::AtFileEnd ? MEDIA_E_FILE_ENDS_MID_FRAME : MEDIA_E_INVALID_DATA;
}
