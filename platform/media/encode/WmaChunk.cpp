/*
 * Codes one chunk on a coder thread and publishes the result under a mutex, so the writing thread
 * can poll with IsCoded or block in Wait. CodePackets does the work with a fresh WmaFrameCoder
 * started at the chunk's position.
 */
#include "platform/media/encode/WmaChunk.h"

#include "platform/media/encode/WmaFrameCoder.h"
#include "platform/system/FaultPoints.h"

void WmaChunk::Code(const PcmFormat& format, DWORD bitRate)
{
    // The coding runs outside the lock; only the result and the done flag are set under it, then
    // every waiter is woken.
    const HRESULT result = CodePackets(format, bitRate);
    std::lock_guard lock(m_mutex);
    m_result = result;
    m_done = true;
    m_coded.notify_all();
}

HRESULT WmaChunk::CodePackets(const PcmFormat& format, DWORD bitRate)
{
    RETURN_ON_FAULT("WmaChunk::Code");
    HRESULT hr = S_OK;
    auto coder = WmaFrameCoder::Create(format, bitRate, &hr);
    if (!coder) {
        return hr;
    }
    coder->StartAt(m_position);
    if (m_lead == Lead::Silence) {
        if (hr = coder->SendSilence(); FAILED(hr)) {
            return hr;
        }
    }
    // The division drops any bytes past the last whole frame.
    const std::size_t frames = m_pcm.size() / static_cast<std::size_t>(format.BytesPerFrame());
    if (hr = coder->Take(m_pcm.data(), frames); FAILED(hr)) {
        return hr;
    }
    if (m_ending == Ending::Last) {
        if (hr = coder->Finish(); FAILED(hr)) {
            return hr;
        }
    }
    m_packets = coder->TakePackets();
    // The pre-roll frame only primes the overlap; its packet is the previous chunk's last.
    if (m_lead == Lead::PreRoll && !m_packets.empty()) {
        m_packets.erase(m_packets.begin());
    }
    return S_OK;
}

bool WmaChunk::IsCoded() const
{
    std::lock_guard lock(m_mutex);
    return m_done;
}

HRESULT WmaChunk::Wait()
{
    std::unique_lock lock(m_mutex);
    // The predicate covers spurious wakeups and a Code that finished before Wait was called.
    m_coded.wait(lock, [this] { return m_done; });
    return m_result;
}
