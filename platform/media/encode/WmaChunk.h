// WmaChunk: a run of coder frames coded apart from the rest of the stream by a fresh coder.
// The first chunk leads with the stream's frame of silence; every later one leads with the
// last coder frame of the chunk before it, whose packet is dropped, so its packets are those a
// single coder would have made. The last chunk also codes the short final frame and drains
// the coder. The caller fills the PCM and hands the chunk to one coder thread; Wait then
// blocks until it is coded. The PCM belongs to the caller until the hand-over, to the coder
// thread until the chunk is coded, and then to the caller again (to fill the buffer anew);
// the packets to whoever waited.
#pragma once

#include "platform/media/PcmFormat.h"
#include "platform/media/ffmpeg/FfmpegHandles.h"
#include "platform/system/WinTypes.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

class WmaChunk {
public:
    enum class Lead { Silence, PreRoll };
    enum class Ending { More, Last };

    // `position`: the stream position (sample frames) of the first frame coded, the leading
    // silence or the pre-roll.
    WmaChunk(Lead lead, std::int64_t position) : m_lead(lead), m_position(position) { }

    // Interleaved PCM in whole sample frames: the pre-roll frame, if any, then the chunk's own.
    // Not while a coder thread has the chunk.
    std::vector<BYTE>& Pcm() { return m_pcm; }
    void SetEnding(Ending ending) { m_ending = ending; }

    // On a coder thread. Fault point "WmaChunk::Code".
    void Code(const PcmFormat& format, DWORD bitRate);

    bool IsCoded() const;
    // Blocks until coded; the coding's result.
    HRESULT Wait();
    // After Wait: the chunk's packets in order, time stamped in sample frames.
    std::vector<PacketHandle> TakePackets() { return std::move(m_packets); }

private:
    HRESULT CodePackets(const PcmFormat& format, DWORD bitRate);

    const Lead m_lead;
    const std::int64_t m_position;
    Ending m_ending = Ending::More;
    std::vector<BYTE> m_pcm;
    std::vector<PacketHandle> m_packets;

    mutable std::mutex m_mutex;
    std::condition_variable m_coded;
    bool m_done = false;
    HRESULT m_result = S_OK;
};
