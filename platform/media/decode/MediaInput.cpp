/*
 * Opens a media file's demuxer in two steps, headers first and then the first packets, and turns
 * FFmpeg's failures into HRESULTs. OpenMediaInput runs both steps and stops at the first failure.
 */
#include "platform/media/decode/MediaInput.h"

#include "platform/media/MediaErrors.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <cerrno>

HRESULT OpenMediaHeaders(const std::string& path, DemuxerHandle& input)
{
    AVFormatContext* raw = nullptr;
    const int opened = avformat_open_input(&raw, ("file:" + path).c_str(), nullptr, nullptr);
    if (opened < 0) {
        // Only these errors mean the file itself could not be reached. Any other failure means no
        // demuxer took the file.
        if (opened == AVERROR(ENOENT) || opened == AVERROR(EACCES) || opened == AVERROR(EISDIR)) {
            return VFW_E_NOT_FOUND;
        }
        return VFW_E_UNKNOWN_FILE_TYPE;
    }
    input.reset(raw);
    return S_OK;
}

HRESULT ReadMediaStreamInfo(AVFormatContext* input)
{
    return avformat_find_stream_info(input, nullptr) < 0 ? VFW_E_INVALID_FILE_FORMAT : S_OK;
}

HRESULT OpenMediaInput(const std::string& path, DemuxerHandle& input)
{
    const HRESULT opened = OpenMediaHeaders(path, input);
    return FAILED(opened) ? opened : ReadMediaStreamInfo(input.get());
}
