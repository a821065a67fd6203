// WmaCoderPool: threads that code WmaChunks side by side, each chunk wholly on one thread, in
// the order they were handed over. The caller bounds how many chunks are out at once; the
// pool only queues them. The destructor codes what is still queued, then joins. Submit from
// one thread at a time.
#pragma once

#include "platform/media/PcmFormat.h"
#include "platform/media/base/BoundedQueue.h"
#include "platform/system/WinTypes.h"

#include <memory>
#include <thread>
#include <vector>

class WmaChunk;

class WmaCoderPool {
public:
    WmaCoderPool(const PcmFormat& format, DWORD bitRate, unsigned threads, std::size_t capacity);
    ~WmaCoderPool();
    WmaCoderPool(const WmaCoderPool&) = delete;
    WmaCoderPool& operator=(const WmaCoderPool&) = delete;

    // Threads actually started: fewer than asked when the system has no more to give.
    std::size_t Threads() const { return m_threads.size(); }
    // Blocks while `capacity` chunks wait for a thread.
    void Submit(std::shared_ptr<WmaChunk> chunk);

private:
    void CodeLoop();

    const PcmFormat m_format;
    const DWORD m_bitRate;
    BoundedQueue<std::shared_ptr<WmaChunk>> m_queue;
    std::vector<std::thread> m_threads;
};
