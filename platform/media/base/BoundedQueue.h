// BoundedQueue: the one way streaming threads hand data to each other. Push blocks while the
// queue is full, Pop while it is empty. Close marks the end of the data (Pop drains what is
// left, then reports the end); Abort wakes every waiter at once and drops what is queued, for
// Stop. Reset makes an aborted or closed queue usable again. Any thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

template <typename T>
class BoundedQueue {
public:
    explicit BoundedQueue(std::size_t capacity) : m_capacity(capacity > 0 ? capacity : 1) { }

    // False when the queue was aborted or closed; the item is then dropped.
    bool Push(T item)
    {
        std::unique_lock lock(m_mutex);
        m_notFull.wait(lock, [this] { return m_aborted || m_closed || m_items.size() < m_capacity; });
        if (m_aborted || m_closed) {
            return false;
        }
        m_items.push_back(std::move(item));
        m_notEmpty.notify_one();
        return true;
    }

    // The next item; nothing once the queue is aborted, or closed and drained.
    std::optional<T> Pop()
    {
        std::unique_lock lock(m_mutex);
        m_notEmpty.wait(lock, [this] { return m_aborted || m_closed || !m_items.empty(); });
        if (m_aborted || m_items.empty()) {
            return std::nullopt;
        }
        T item = std::move(m_items.front());
        m_items.pop_front();
        m_notFull.notify_one();
        return item;
    }

    void Close()
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        m_notEmpty.notify_all();
        m_notFull.notify_all();
    }

    void Abort()
    {
        std::deque<T> dropped;
        {
            std::lock_guard lock(m_mutex);
            m_aborted = true;
            dropped.swap(m_items);
            m_notEmpty.notify_all();
            m_notFull.notify_all();
        }
    }

    void Reset()
    {
        std::deque<T> dropped;
        std::lock_guard lock(m_mutex);
        m_aborted = false;
        m_closed = false;
        dropped.swap(m_items);
    }

    bool IsAborted() const
    {
        std::lock_guard lock(m_mutex);
        return m_aborted;
    }

private:
    const std::size_t m_capacity;
    mutable std::mutex m_mutex;
    std::condition_variable m_notFull;
    std::condition_variable m_notEmpty;
    std::deque<T> m_items;
    bool m_aborted = false;
    bool m_closed = false;
};
