// WmaFileEncoder: writes interleaved PCM into a Windows Media Audio file (wmav2 in ASF).
// The PCM is converted to the encoder's planar float at its own rate and coded frame by frame.
// One frame of silence goes ahead of the first sample because decoders drop a stream's first
// frame; so the decoded file starts exactly at the first sample written. Packets are stamped
// one after the other from the first to the last, the lead packets included, so every reader
// plays every sample: one that drops the two lead frames (FFmpeg's) starts its time two coder
// frames ahead of the sound and so seeks and jumps to chapters that much early (see
// WritePackets). Finish codes the last short frame and one frame of silence after it (decoders
// complete a frame only with the next), writes the trailer that players need for the duration,
// then states where the sound ends on the packets' timeline, the two lead frames included,
// since a reader that plays them (GStreamer's) ends its stream at the stated length, with the
// sound's own length in a tag (kWmaSoundLengthTag) for readers that join the file again, and
// adds an index (see AsfFileCompletion); the destructor
// does the same for an encoder that was abandoned, so a stopped job still leaves a valid file.
// The title, artist and album tags and the chapter markers given at creation go in the header.
// Coding is the costly part, so by default the stream is cut into chunks that coder threads
// code side by side (see WmaChunk); the packets are written strictly in order on the caller's
// thread, and the file is byte for byte the one a single coder writes. Only two chunks a
// thread are out at once; Write waits for the oldest when that many are, so memory stays flat
// however long the stream. Owned by one caller and used from one thread at a time.
#pragma once

#include "platform/media/encode/AudioFileEncoder.h"
#include "platform/media/encode/PcmFrameCarry.h"
#include "platform/media/encode/WmaChunk.h"
#include "platform/media/encode/WmaFileMetadata.h"
#include "platform/media/ffmpeg/FfmpegHandles.h"
#include "platform/system/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVPacket;

class WmaFileEncoder final : public AudioFileEncoder {
public:
    // How the coding is spread over threads.
    struct Coding {
        // Threads coding chunks side by side; 0 codes the whole stream on the caller's thread
        // with one coder.
        unsigned threads = 0;
        // Coder frames per chunk, at least 2; 0 for chunks of about 20 seconds.
        std::size_t chunkFrames = 0;

        // One coder thread per core, at most 8, and chunks of the usual length.
        static Coding ForThisMachine();
    };

    // Whether the encoder takes this PCM format: 8-bit unsigned or 16-bit signed samples,
    // one or two channels, 8 000 to 48 000 samples per second.
    static bool Supports(DWORD samplesPerSecond, WORD channels, WORD bitsPerSample);
    // The bit rate a supported format is coded at.
    static DWORD BitRateFor(DWORD samplesPerSecond, WORD channels);

    // Creates (or replaces) the file at `path` and writes its header. On failure returns
    // nullptr with *error set: HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND) for a missing folder,
    // ERROR_ACCESS_DENIED for a folder or a file that may not be written, ERROR_DISK_FULL,
    // ERROR_FILENAME_EXCED_RANGE for a path that is too long, VFW_E_TYPE_NOT_ACCEPTED for a
    // PCM format the encoder does not take.
    static std::unique_ptr<WmaFileEncoder> Create(const std::string& path, DWORD samplesPerSecond, WORD channels,
                                                  WORD bitsPerSample, HRESULT* error,
                                                  Coding coding = Coding::ForThisMachine(),
                                                  const WmaFileMetadata& metadata = {});
    ~WmaFileEncoder() override;
    WmaFileEncoder(const WmaFileEncoder&) = delete;
    WmaFileEncoder& operator=(const WmaFileEncoder&) = delete;

    // Codes `bytes` of interleaved PCM; a sample frame split between two calls is joined.
    // After a failure (disk full) every later call returns the same code and writes nothing.
    // Fault point "WmaFileEncoder::Write".
    HRESULT Write(const BYTE* pcm, std::size_t bytes) override;
    // Codes what is left and writes the trailer; the file is complete afterwards unless it
    // fails. Later calls return the first call's result. Fault point "WmaFileEncoder::Finish"
    // (the trailer is not written).
    HRESULT Finish() override;

    // PCM sample frames taken so far (not counting the leading silence).
    std::uint64_t FramesWritten() const override { return m_framesWritten; }
    DWORD BitRate() const { return m_bitRate; }

private:
    struct Engine;

    WmaFileEncoder();
    HRESULT Open(const std::string& path, DWORD samplesPerSecond, WORD channels, WORD bitsPerSample, Coding coding,
                 const WmaFileMetadata& metadata);
    // Codes whole sample frames, on this thread or in chunks.
    HRESULT Take(const BYTE* pcm, std::size_t frames);
    HRESULT TakeIntoChunks(const BYTE* pcm, std::size_t frames);
    // Hands the chunk being filled to the coder threads, first making room in the window.
    HRESULT SubmitChunk(WmaChunk::Ending ending);
    // Waits for the oldest chunk out and writes its packets.
    HRESULT WriteOldestChunk();
    // Stamps packets one coder frame after the other and hands them to the muxer in order.
    HRESULT WritePackets(std::vector<PacketHandle> packets);
    HRESULT Mux(AVPacket& packet);
    // Sample frames of sound the packets written hold, the lead not counted.
    std::int64_t SoundFrames() const;
    HRESULT Fail(HRESULT error);

    std::unique_ptr<Engine> m_engine;
    std::string m_path;
    WORD m_blockAlign = 0;
    DWORD m_bitRate = 0;
    // The bytes of a sample frame that a Write left incomplete.
    PcmFrameCarry m_carry;
    std::uint64_t m_framesWritten = 0;
    HRESULT m_error = S_OK;
    bool m_finished = false;
    HRESULT m_finishResult = S_OK;
};
