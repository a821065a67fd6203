/*
 * Runs MediaDurationProbe on a pool of threads. A worker claims the next index under m_mutex,
 * probes without the lock into that index's Outcome, then sets m_done and notifies m_finished.
 * WaitFor sleeps on that flag for one index, so the caller takes results in list order while later
 * files are already being measured. Stop only prevents new claims; the destructor stops the
 * workers and joins them.
 */
#include "src/media/list/ParallelDurationProbe.h"

#include "src/media/MessageSink.h"
#include "src/media/list/MediaDurationProbe.h"

#include "platform/com/ComRuntime.h"

#include <algorithm>
#include <cassert>

namespace {

// Collects a probe's messages into that file's Outcome instead of showing them, so the caller can
// show them when it reaches the file.
class KeptMessages final : public MessageSink {
public:
    explicit KeptMessages(std::vector<ParallelDurationProbe::Message>& kept) : m_kept(kept) { }
    void ShowMessage(const std::string& text, const std::string& caption) override
    {
        m_kept.push_back({text, caption});
    }

private:
    std::vector<ParallelDurationProbe::Message>& m_kept;
};

} // namespace

ParallelDurationProbe::ParallelDurationProbe(std::vector<std::string> paths, unsigned workers)
    : m_paths(std::move(paths)), m_outcomes(m_paths.size()), m_done(m_paths.size(), 0)
{
    // Clamped to between one and the file count: 8 workers and 3 files start 3 threads; an empty
    // list starts none.
    const std::size_t count = std::min<std::size_t>(std::max(workers, 1u), m_paths.size());
    m_workers.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // m_workers is declared last, so every member a worker reads is constructed before the
        // first thread starts.
        m_workers.emplace_back([this] { Work(); });
    }
}

ParallelDurationProbe::~ParallelDurationProbe()
{
    Stop();
    for (std::thread& worker : m_workers) {
        worker.join();
    }
}

unsigned ParallelDurationProbe::DefaultWorkerCount()
{
    return std::max(std::thread::hardware_concurrency(), 1u);
}

bool ParallelDurationProbe::WaitFor(std::size_t index, std::chrono::milliseconds timeout)
{
    assert(index < m_paths.size());
    std::unique_lock lock(m_mutex);
    // The predicate is checked again under the lock, so neither a notify that came before the wait
    // nor a spurious wakeup is missed.
    return m_finished.wait_for(lock, timeout, [&] { return m_done[index] != 0; });
}

const ParallelDurationProbe::Outcome& ParallelDurationProbe::Result(std::size_t index) const
{
    assert(index < m_paths.size() && m_done[index] != 0);
    return m_outcomes[index];
}

void ParallelDurationProbe::Stop()
{
    std::lock_guard lock(m_mutex);
    m_stopping = true;
}

void ParallelDurationProbe::Work()
{
    // The platform's objects are made per thread; each worker is a thread of its own to it.
    const HRESULT initialized = CoInitialize(nullptr);
    for (;;) {
        std::size_t index = 0;
        {
            std::lock_guard lock(m_mutex);
            // Checked under the same lock that Stop takes, so no file is claimed after Stop
            // returns.
            if (m_stopping || m_next >= m_paths.size()) {
                break;
            }
            index = m_next++;
        }
        // Written outside the lock: no one reads this slot before it is marked done.
        Outcome& outcome = m_outcomes[index];
        KeptMessages messages(outcome.messages);
        MediaDurationProbe probe(messages);
        REFERENCE_TIME duration = 0;
        outcome.measured = probe.Probe(m_paths[index].c_str(), duration);
        outcome.duration = outcome.measured ? duration : 0;
        {
            std::lock_guard lock(m_mutex);
            m_done[index] = 1;
        }
        m_finished.notify_all();
    }
    // CoUninitialize runs only to balance a successful CoInitialize, including S_FALSE, which
    // SUCCEEDED counts as success.
    if (SUCCEEDED(initialized)) {
        CoUninitialize();
    }
}
