/*
 * Splits the items into those the cache answers at once and those left to read, then runs workers
 * that take indices from a cursor under the mutex. Each worker measures outside the lock, stores
 * the result, counts down the pending total and notifies Wait. The worker that brings the count to
 * zero posts the notification unless stopped. Stop moves the cursor to the end and sets the flag
 * that Measure polls.
 */
#include "platform/media/loudness/ParallelLoudnessMeasure.h"

#include "platform/media/loudness/ItemLoudnessReader.h"
#include "platform/system/NotificationTarget.h"

#include <algorithm>

ParallelLoudnessMeasure::ParallelLoudnessMeasure(std::vector<Item> items, const PcmFormat& format,
                                                 std::optional<LoudnessCache> cache, Notify notify, unsigned workers)
    : m_items(std::move(items)), m_format(format), m_cache(std::move(cache)), m_notify(notify),
      m_results(m_items.size())
{
    // The cache lookups finish here before any worker starts, so the workers find m_toRead and the
    // cached results already set.
    for (std::size_t index = 0; index < m_items.size(); ++index) {
        if (m_cache) {
            if (const auto identity = FileIdentityOf(m_items[index].path)) {
                m_results[index] = m_cache->Find(m_items[index].path, *identity, m_format);
            }
        }
        if (m_results[index]) {
            ++m_fromCache;
        } else {
            m_toRead.push_back(index);
            m_framesToRead += m_items[index].frames;
        }
    }
    m_pending = m_toRead.size();
    // At least one worker even when hardware_concurrency reports 0, and no more workers than items
    // to read. For example, 8 cores and 3 items start 3 threads, and none start when the cache
    // knew every item.
    const std::size_t count = std::min<std::size_t>(std::max(workers, 1U), m_toRead.size());
    for (std::size_t worker = 0; worker < count; ++worker) {
        m_workers.emplace_back([this] { Work(); });
    }
    // Asked of what the workers never change: they may already be done.
    if (m_toRead.empty() && m_notify.window) {
        if (NotificationTarget* target = NotificationTarget::Installed()) {
            target->Post(m_notify.window, m_notify.message, 0, 0);
        }
    }
}

ParallelLoudnessMeasure::~ParallelLoudnessMeasure()
{
    Stop();
    for (std::thread& worker : m_workers) {
        worker.join();
    }
}

void ParallelLoudnessMeasure::Stop()
{
    m_stop.store(true, std::memory_order_relaxed);
    const std::lock_guard lock(m_mutex);
    // After this no worker takes another item. A worker mid-item sees m_stop inside Measure and
    // stores nothing for that item.
    m_next = m_toRead.size();
}

bool ParallelLoudnessMeasure::Wait(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [this] { return m_pending == 0; });
}

void ParallelLoudnessMeasure::Work()
{
    for (;;) {
        std::size_t index = 0;
        {
            const std::lock_guard lock(m_mutex);
            if (m_next == m_toRead.size()) {
                return;
            }
            index = m_toRead[m_next++];
        }
        const Item& item = m_items[index];
        // Taken before reading, so a change while it is read counts as a change next time.
        const auto identity = FileIdentityOf(item.path);
        auto figures = ItemLoudnessReader::Measure(item.path, m_format, item.frames, m_stop, m_framesRead);
        // Only a whole measure whose file identity was known is kept. Keep's result is not
        // checked: losing an entry costs only a later measure.
        if (figures && identity && m_cache) {
            m_cache->Keep(item.path, *identity, m_format, *figures);
        }
        bool last = false;
        {
            const std::lock_guard lock(m_mutex);
            m_results[index] = std::move(figures);
            last = --m_pending == 0;
        }
        // Notified after the lock is released, so a woken Wait can take the lock at once.
        m_changed.notify_all();
        if (last && m_notify.window && !m_stop.load(std::memory_order_relaxed)) {
            if (NotificationTarget* target = NotificationTarget::Installed()) {
                target->Post(m_notify.window, m_notify.message, 0, 0);
            }
        }
    }
}
