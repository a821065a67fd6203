// ParallelLoudnessMeasure: the loudness of a list of items, measured on worker threads (one a
// core) while the caller goes on; items the cache knows (same path, size, modification time
// and format) are taken from it at once and not read, and every item measured is kept in it.
// When the last item is done, `message` is posted to `window` (when one is given) through the
// notification target, so a window learns of it without waiting. Stop (or the destructor)
// ends the workers promptly: an item half read is dropped. Create, ask and destroy it on one
// thread; the workers touch only their own items' results.
#pragma once

#include "platform/media/PcmFormat.h"
#include "platform/media/loudness/ItemLoudness.h"
#include "platform/media/loudness/LoudnessCache.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class ParallelLoudnessMeasure {
public:
    struct Item {
        std::string path;
        std::int64_t frames = 0; // the item's measured length in `format`
    };
    // Zero for no window.
    struct Notify {
        HWND window;
        UINT message;
    };

    // Starts at once. Without a cache every item is read.
    ParallelLoudnessMeasure(std::vector<Item> items, const PcmFormat& format, std::optional<LoudnessCache> cache,
                            Notify notify = Notify{nullptr, 0}, unsigned workers = std::thread::hardware_concurrency());
    ~ParallelLoudnessMeasure();
    ParallelLoudnessMeasure(const ParallelLoudnessMeasure&) = delete;
    ParallelLoudnessMeasure& operator=(const ParallelLoudnessMeasure&) = delete;

    // The frames of the items the cache did not know, and how many of them were read so far.
    std::int64_t FramesToRead() const { return m_framesToRead; }
    std::int64_t FramesRead() const { return m_framesRead.load(std::memory_order_relaxed); }
    // How many items came from the cache.
    std::size_t FromCache() const { return m_fromCache; }

    // True once every item is done; waits at most `timeout`.
    bool Wait(std::chrono::milliseconds timeout);
    // After Wait said so: item `index`'s figures, nothing when it could not be measured.
    const std::optional<ItemLoudness>& Result(std::size_t index) const { return m_results[index]; }
    void Stop();

private:
    void Work();

    const std::vector<Item> m_items;
    const PcmFormat m_format;
    const std::optional<LoudnessCache> m_cache;
    const Notify m_notify;
    std::vector<std::optional<ItemLoudness>> m_results;
    std::vector<std::size_t> m_toRead; // indices of the items the cache did not know
    std::int64_t m_framesToRead = 0;
    std::size_t m_fromCache = 0;
    std::atomic<std::int64_t> m_framesRead{0};
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_next = 0;    // guarded by m_mutex
    std::size_t m_pending = 0; // items not yet done, guarded by m_mutex
    std::vector<std::thread> m_workers;
};
