// FfmpegFileEncoder: the AudioFileEncoder for the formats whose container FFmpeg's muxers write
// whole from a coder's packets: MP4 (AAC), Ogg and Matroska (Opus), MP3 and FLAC. The PCM is
// converted to the coder's sample format and rate, coded frame by frame and muxed at once.
// Exactness rests on what each coder and muxer already declare when the packets carry their
// own times: the coder's delay (its initial padding, the packets' negative start) becomes the
// MP4 edit list, the Opus pre-skip or Matroska codec delay and the LAME header's delay; the
// last packet's shortened duration or its skip-samples side data becomes the edit list's
// length, the last Ogg granule, the Matroska discard padding and the LAME header's padding.
// The MP4 movie time scale is the sample rate, so its stated length is exact to the sample.
// Where the coder works at another rate (Opus at 48 kHz) the converted sound is cut or filled
// to the rounded length at that rate, so it still spans the joined sound exactly.
// Tags, chapters and the date go to the muxer, which writes them in its format's own fields.
// Coding runs on the caller's thread (no pool yet). Owned by one caller, one thread at a time.
#pragma once

#include "platform/media/encode/AudioFileEncoder.h"
#include "platform/media/encode/PcmFrameCarry.h"

#include <memory>

class FfmpegFileEncoder final : public AudioFileEncoder {
public:
    // See AudioFileEncoder::Create. `quality` is already the format's own (never kUnasked).
    static std::unique_ptr<FfmpegFileEncoder> Create(const OutputFormat& format, const std::string& path,
                                                     DWORD samplesPerSecond, WORD channels, WORD bitsPerSample,
                                                     int quality, const WmaFileMetadata& metadata, HRESULT* error);
    ~FfmpegFileEncoder() override;

    // Fault point "FfmpegFileEncoder::Write".
    HRESULT Write(const BYTE* pcm, std::size_t bytes) override;
    // Fault point "FfmpegFileEncoder::Finish" (the end is not written).
    HRESULT Finish() override;
    std::uint64_t FramesWritten() const override { return m_framesWritten; }

private:
    struct Engine;

    FfmpegFileEncoder();
    HRESULT Open(const OutputFormat& format, const std::string& path, DWORD samplesPerSecond, WORD channels,
                 WORD bitsPerSample, int quality, const WmaFileMetadata& metadata);
    // Converts whole sample frames and codes every full coder frame they complete.
    HRESULT Take(const BYTE* pcm, std::size_t frames);
    // Codes the converted samples waiting, whole coder frames only unless `last`.
    HRESULT CodeWaiting(bool last);
    HRESULT SendFrame(int samples);
    // Muxes every packet the coder has ready.
    HRESULT MuxReady();
    HRESULT Fail(HRESULT error);

    std::unique_ptr<Engine> m_engine;
    std::string m_path;
    int m_blockAlign = 0;
    // The bytes of a sample frame that a Write left incomplete.
    PcmFrameCarry m_carry;
    std::uint64_t m_framesWritten = 0;
    HRESULT m_error = S_OK;
    bool m_finished = false;
    HRESULT m_finishResult = S_OK;
};
