// WmaFrameCoder: one wmav2 coder fed interleaved PCM. It converts whole sample frames to the
// coder's planar float, codes every full coder frame and keeps the packets until they are
// taken. Each coded frame carries the overlap with the frame before it and nothing else, so a
// coder started one frame early on the same PCM gives, after its first packet, the very
// packets of a coder that ran from the start: that is what lets chunks be coded apart.
// Owned by one caller and used from one thread at a time; coders on other threads are
// independent.
#pragma once

#include "platform/media/PcmFormat.h"
#include "platform/media/ffmpeg/FfmpegHandles.h"
#include "platform/system/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct AVCodecParameters;
class Resampler;

class WmaFrameCoder {
public:
    // nullptr with *error set when the coder or the converter cannot be set up:
    // VFW_E_TYPE_NOT_ACCEPTED for a format the coder refuses, E_OUTOFMEMORY, or
    // REGDB_E_CLASSNOTREG when the library has no such coder.
    static std::unique_ptr<WmaFrameCoder> Create(const PcmFormat& format, DWORD bitRate, HRESULT* error);
    ~WmaFrameCoder();
    WmaFrameCoder(const WmaFrameCoder&) = delete;
    WmaFrameCoder& operator=(const WmaFrameCoder&) = delete;

    // Sample frames per coder frame.
    int FrameSize() const { return m_frameSize; }
    // What a muxer's stream needs to know about the coded stream.
    HRESULT CopyParameters(AVCodecParameters* parameters) const;

    // The stream position (in sample frames) of the next sample taken; only before any is taken.
    void StartAt(std::int64_t position) { m_nextPts = position; }
    // Codes one whole frame of silence.
    HRESULT SendSilence();
    // Takes whole sample frames, coding every coder frame they fill.
    HRESULT Take(const BYTE* pcm, std::size_t frames);
    // Codes the pending short frame, if any, filled up with silence, then one frame of
    // silence so decoders complete the last sound, and whatever the coder still holds.
    HRESULT Finish();
    // The packets coded so far, in order, time stamped in sample frames.
    std::vector<PacketHandle> TakePackets();

private:
    WmaFrameCoder() = default;
    HRESULT Open(const PcmFormat& format, DWORD bitRate);
    HRESULT SendPending();
    HRESULT ReceivePackets();

    CodecContextHandle m_codec;
    std::unique_ptr<Resampler> m_converter;
    FrameHandle m_frame;
    int m_frameSize = 0;
    int m_blockAlign = 0;
    // Samples already converted into m_frame.
    int m_pending = 0;
    std::int64_t m_nextPts = 0;
    std::vector<PacketHandle> m_packets;
};
