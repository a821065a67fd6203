/*
 * Starts coder threads that each take chunks from a bounded queue and code them one by one until
 * the queue yields nothing more.
 */
#include "platform/media/encode/WmaCoderPool.h"

#include "platform/media/encode/WmaChunk.h"

#include <system_error>

WmaCoderPool::WmaCoderPool(const PcmFormat& format, DWORD bitRate, unsigned threads, std::size_t capacity)
    : m_format(format), m_bitRate(bitRate), m_queue(capacity)
{
    // A system out of threads gets fewer coders, perhaps none; the caller then codes itself.
    try {
        for (unsigned i = 0; i < threads; ++i) {
            m_threads.emplace_back([this] { CodeLoop(); });
        }
    } catch (const std::system_error&) {
    }
}

WmaCoderPool::~WmaCoderPool()
{
    // Closing first is what lets each CodeLoop's Pop come back empty, so its thread ends and can
    // be joined.
    m_queue.Close();
    for (std::thread& thread : m_threads) {
        thread.join();
    }
}

void WmaCoderPool::Submit(std::shared_ptr<WmaChunk> chunk)
{
    m_queue.Push(std::move(chunk));
}

void WmaCoderPool::CodeLoop()
{
    while (auto chunk = m_queue.Pop()) {
        (*chunk)->Code(m_format, m_bitRate);
    }
}
