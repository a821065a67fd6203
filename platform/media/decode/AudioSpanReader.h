// AudioSpanReader: the sound of one timeline source as exactly the number of PCM frames its
// span holds. It decodes the file's first audio stream from the media start, converts it to
// the output format, places it after the stream's start offset inside the container, pads
// with silence when the file runs short by little (SoundLengthMargin) and cuts when it runs
// long. Samples are counted as they are decoded; time stamps only give the initial offset. A
// file without sound gives silence; sound that does not decode is a failure, and so is sound
// that ends well before the length its span was measured at, and a file that changes (size
// or modification time) or goes away while it is read. Owns its demuxer, decoder and
// resampler; one thread at a time (the render engine's streaming thread).
#pragma once

#include "platform/media/PcmFormat.h"
#include "platform/media/decode/FileIdentity.h"
#include "platform/media/decode/MediaFile.h"
#include "platform/media/ffmpeg/FfmpegHandles.h"
#include "platform/media/ffmpeg/Resampler.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct AVFrame;

class AudioSpanReader {
public:
    // Reads `path` for `frames` frames, starting `mediaStart` (100 ns) into its sound. Fails
    // when the file cannot be opened (see MediaFile::Open for the codes) and with
    // VFW_E_INVALID_FILE_FORMAT when its sound has no decoder that opens, and with
    // HRESULT_FROM_WIN32(ERROR_FILE_INVALID) when the path no longer names the file whose
    // length was measured (see MeasuredFiles).
    static std::unique_ptr<AudioSpanReader> Open(const std::string& path, const PcmFormat& format, std::int64_t frames,
                                                 REFERENCE_TIME mediaStart, HRESULT* error);
    // `frames` frames of silence, for a span that holds no source.
    static std::unique_ptr<AudioSpanReader> Silence(const PcmFormat& format, std::int64_t frames);
    ~AudioSpanReader();
    AudioSpanReader(const AudioSpanReader&) = delete;
    AudioSpanReader& operator=(const AudioSpanReader&) = delete;

    // Writes up to `maxFrames` frames into `buffer` and sets *written; 0 frames written means
    // the span is complete. A read or decoding failure returns its code and ends the span;
    // sound that ends too early returns MEDIA_E_SOUND_ENDS_EARLY at once.
    HRESULT Read(std::uint8_t* buffer, std::int64_t maxFrames, std::int64_t* written);
    // The failure in a sentence that names the file, where a code alone says too little
    // ("<file> holds less sound than its header says (N s of M s)."); empty when none.
    std::string FailureText() const { return m_failureText; }
    std::int64_t FramesLeft() const { return m_framesLeft; }
    const PcmFormat& Format() const { return m_format; }

private:
    AudioSpanReader(const PcmFormat& format, std::int64_t frames);
    bool StartDecoding(REFERENCE_TIME mediaStart);
    HRESULT DecodeMore();
    // Where the sound has ended with frames of the span left: a failure when it should have
    // gone on for more than the margin.
    HRESULT CheckSoundEnd();
    // The code for an error the decoder gave about the packets it was last handed.
    HRESULT DecoderFailure(int error) const;
    HRESULT Convert(const AVFrame* frame);
    HRESULT ConfigureResampler(const AVFrame* frame);
    HRESULT FlushResampler();
    void AppendConverted(int frames);
    // Whether the file on disk is still the one opened; asked now and then while reading and
    // where its data runs out.
    bool SourceUnchanged() const;

    PcmFormat m_format;
    std::int64_t m_framesTotal;
    std::int64_t m_framesLeft;
    REFERENCE_TIME m_mediaStart = 0;
    // Where in the span the sound should go on to at least (its stream's own length with
    // pictures beside it, else the span's end), or -1 when nothing tells.
    std::int64_t m_soundExpectedFrames = -1;
    bool m_soundEndChecked = false;
    REFERENCE_TIME m_soundOffset = 0; // where the sound starts in the file
    REFERENCE_TIME m_packetTime = 0;  // the sound's packets read so far, decoded or not
    std::string m_failureText;
    std::int64_t m_leadingSilence = 0; // frames before the stream's first sample
    std::int64_t m_framesToSkip = 0;   // converted frames before the media start
    bool m_soundEnded = true;          // past the last decoded sample: silence from here
    bool m_decoderDrained = false;
    bool m_decodedSound = false; // a frame came out of the decoder
    bool m_sentSound = false;    // a packet of the sound went to the decoder
    bool m_lastPacketAtFileEnd = false;

    std::unique_ptr<MediaFile> m_file;
    int m_stream = -1;
    std::optional<FileIdentity> m_opened; // when it was opened
    unsigned m_packetsRead = 0;
    CodecContextHandle m_decoder;
    FrameHandle m_frame;
    PacketHandle m_packet;
    // Set up for the decoder's layout; a change mid-stream sets it up again.
    std::unique_ptr<Resampler> m_resampler;

    // Converted frames not yet handed out, from m_pendingStart on.
    std::vector<std::uint8_t> m_pending;
    std::size_t m_pendingStart = 0;
};
