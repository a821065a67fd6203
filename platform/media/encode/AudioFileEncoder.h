// AudioFileEncoder: writes interleaved PCM into an audio file of one of the formats in
// OutputFormat's table; one implementation per family of formats (WmaFileEncoder for the
// .wma, FfmpegFileEncoder for the formats FFmpeg's muxers write whole). Create picks the family
// by the format. Every implementation leaves a complete file however it ends: Finish, or the
// destructor of an encoder that was abandoned (a stopped join), writes the end. Owned by one
// caller and used from one thread at a time.
#pragma once

#include "platform/media/encode/OutputFormat.h"
#include "platform/media/encode/WmaFileMetadata.h"
#include "platform/system/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class AudioFileEncoder {
public:
    // Creates (or replaces) the file at `path` in `format` and writes its start. `quality` is
    // in the format's own scale, OutputFormat::kUnasked for its default. On failure returns
    // nullptr with *error set (see WmaFileEncoder::Create for the codes); E_INVALIDARG for a
    // quality out of the format's bounds or one given for the .wma.
    static std::unique_ptr<AudioFileEncoder> Create(const OutputFormat& format, const std::string& path,
                                                    DWORD samplesPerSecond, WORD channels, WORD bitsPerSample,
                                                    int quality, const WmaFileMetadata& metadata, HRESULT* error);
    virtual ~AudioFileEncoder() = default;

    // Codes `bytes` of interleaved PCM; a sample frame split between two calls is joined.
    // After a failure every later call returns the same code and writes nothing.
    virtual HRESULT Write(const BYTE* pcm, std::size_t bytes) = 0;
    // Codes what is left and writes the end; the file is complete afterwards unless it fails.
    // Later calls return the first call's result.
    virtual HRESULT Finish() = 0;
    // PCM sample frames taken so far.
    virtual std::uint64_t FramesWritten() const = 0;

    AudioFileEncoder(const AudioFileEncoder&) = delete;
    AudioFileEncoder& operator=(const AudioFileEncoder&) = delete;

protected:
    AudioFileEncoder() = default;
};
