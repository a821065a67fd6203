// PlaybackQueue: the bytes of sound between the streaming thread that delivers them and the
// consumer that plays them (SDL's audio callback, or the clock when there is no device).
// Push blocks while the queue holds its capacity; Pull and Discard never block, so the audio
// callback can take what is there and play silence for the rest. Abort wakes every waiter
// and drops what is queued (for Stop, so nothing stale plays after it); Reset makes the queue
// usable again. Every consumer call counts as one pull, so a drain can wait until the
// consumer has come back once more after taking the last bytes (they have then left its
// buffer). Any thread.
#pragma once

#include "platform/system/WinTypes.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class PlaybackQueue {
public:
    explicit PlaybackQueue(std::size_t capacity = 1);

    // Empties the queue, clears the abort and sets a new capacity (at least one byte).
    void Reset(std::size_t capacity);
    void Abort();

    // Queues all `size` bytes, waiting for room as often as needed; false when aborted (the
    // bytes not yet queued are dropped).
    bool Push(const BYTE* data, std::size_t size);
    // Copies up to `size` bytes to `out`; returns how many.
    std::size_t Pull(BYTE* out, std::size_t size);
    // Drops up to `size` bytes as if they were played; returns how many.
    std::size_t Discard(std::size_t size);

    // Waits until the queue is empty and `laterPulls` more consumer calls have happened since
    // it became so; false when aborted.
    bool WaitDrained(int laterPulls);

    std::size_t Size() const;

private:
    std::size_t TakeLocked(BYTE* out, std::size_t size);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<BYTE> m_ring;
    std::size_t m_head = 0;
    std::size_t m_size = 0;
    bool m_aborted = false;
    std::uint64_t m_pulls = 0;
};
