/*
 * Picks the encoder family for a format. A quality the format does not accept fails with
 * E_INVALIDARG before any file is created. The .wma goes to WmaFileEncoder, and every other format
 * goes to FFmpeg.
 */
#include "platform/media/encode/AudioFileEncoder.h"

#include "platform/media/encode/FfmpegFileEncoder.h"
#include "platform/media/encode/WmaFileEncoder.h"

std::unique_ptr<AudioFileEncoder> AudioFileEncoder::Create(const OutputFormat& format, const std::string& path,
                                                           DWORD samplesPerSecond, WORD channels, WORD bitsPerSample,
                                                           int quality, const WmaFileMetadata& metadata, HRESULT* error)
{
    if (!format.Accepts(quality)) {
        if (error) {
            *error = E_INVALIDARG;
        }
        return nullptr;
    }
    if (format.IsWma()) {
        // The quality is not passed on here; the .wma is coded the way Coding::ForThisMachine
        // chooses.
        return WmaFileEncoder::Create(path, samplesPerSecond, channels, bitsPerSample, error,
                                      WmaFileEncoder::Coding::ForThisMachine(), metadata);
    }
    // The asked quality goes through QualityFor with the channel count, so FFmpeg gets a value in
    // the format's own scale.
    return FfmpegFileEncoder::Create(format, path, samplesPerSecond, channels, bitsPerSample,
                                     format.QualityFor(quality, channels), metadata, error);
}
