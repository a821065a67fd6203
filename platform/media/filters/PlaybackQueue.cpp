/*
 * A byte ring guarded by one mutex and one condition variable. Push writes at the tail in
 * contiguous pieces and waits whenever the ring is full. Pull and Discard both go through
 * TakeLocked, which advances the head and counts one pull per call. Every change wakes all
 * waiters, so a blocked Push, a WaitDrained and an Abort each recheck their own condition.
 */
#include "platform/media/filters/PlaybackQueue.h"

#include <algorithm>
#include <cstring>

PlaybackQueue::PlaybackQueue(std::size_t capacity)
{
    Reset(capacity);
}

void PlaybackQueue::Reset(std::size_t capacity)
{
    std::lock_guard lock(m_mutex);
    // A capacity of zero becomes one, so the modulo in Push and TakeLocked never divides by zero
    // and Push can always make progress.
    m_ring.assign(std::max<std::size_t>(capacity, 1), 0);
    m_head = 0;
    m_size = 0;
    m_aborted = false;
    m_changed.notify_all();
}

void PlaybackQueue::Abort()
{
    std::lock_guard lock(m_mutex);
    m_aborted = true;
    m_head = 0;
    m_size = 0;
    m_changed.notify_all();
}

bool PlaybackQueue::Push(const BYTE* data, std::size_t size)
{
    std::unique_lock lock(m_mutex);
    while (size > 0) {
        // Waits for a single free byte, not for room for the whole remainder, so a push larger
        // than the capacity streams through in pieces as the consumer pulls.
        m_changed.wait(lock, [this] { return m_aborted || m_size < m_ring.size(); });
        if (m_aborted) {
            return false;
        }
        const std::size_t capacity = m_ring.size();
        const std::size_t tail = (m_head + m_size) % capacity;
        // Bounded by the bytes left, the free space and the distance to the ring's end. Example:
        // capacity 8, head 6, size 1 gives tail 7, so 5 bytes go in as 1 byte, then min(4, 6, 8) =
        // 4 bytes from index 0.
        const std::size_t part = std::min({size, capacity - m_size, capacity - tail});
        std::memcpy(m_ring.data() + tail, data, part);
        m_size += part;
        data += part;
        size -= part;
        m_changed.notify_all();
    }
    return true;
}

std::size_t PlaybackQueue::TakeLocked(BYTE* out, std::size_t size)
{
    const std::size_t capacity = m_ring.size();
    std::size_t taken = 0;
    while (taken < size && m_size > 0) {
        // The same three bounds on the read side, so a wrapped span is copied in at most two
        // pieces.
        const std::size_t part = std::min({size - taken, m_size, capacity - m_head});
        if (out) {
            std::memcpy(out + taken, m_ring.data() + m_head, part);
        }
        m_head = (m_head + part) % capacity;
        m_size -= part;
        taken += part;
    }
    // Counted even when nothing was taken, so a callback on an empty queue still moves WaitDrained
    // forward.
    ++m_pulls;
    m_changed.notify_all();
    return taken;
}

std::size_t PlaybackQueue::Pull(BYTE* out, std::size_t size)
{
    std::lock_guard lock(m_mutex);
    return TakeLocked(out, size);
}

std::size_t PlaybackQueue::Discard(std::size_t size)
{
    std::lock_guard lock(m_mutex);
    return TakeLocked(nullptr, size);
}

bool PlaybackQueue::WaitDrained(int laterPulls)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_aborted || m_size == 0; });
    // The target is fixed only once the queue is empty, so the pulls that emptied it do not count
    // toward `laterPulls`.
    const std::uint64_t target = m_pulls + static_cast<std::uint64_t>(std::max(laterPulls, 0));
    m_changed.wait(lock, [&] { return m_aborted || m_pulls >= target; });
    return !m_aborted;
}

std::size_t PlaybackQueue::Size() const
{
    std::lock_guard lock(m_mutex);
    return m_size;
}
