// Measures the files of one add on a few worker threads while the caller takes the results in
// list order. Each worker runs its own MediaDurationProbe and keeps the messages it would have
// shown, so the caller shows them when it reaches that file: what the user sees is exactly
// what measuring one file after another shows, only sooner.
// Workers take files in list order and never run past a stop; the destructor stops them and
// waits for the files being measured. Create, wait on and destroy it on one thread; the
// workers touch only their own files' results.
#pragma once

#include "platform/system/WinTypes.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ParallelDurationProbe {
public:
    struct Message {
        std::string text;
        std::string caption;
        bool operator==(const Message&) const = default;
    };
    struct Outcome {
        bool measured = false;
        REFERENCE_TIME duration = 0;   // set only when measured
        std::vector<Message> messages; // the probe's own, in the order it gave them
        bool operator==(const Outcome&) const = default;
    };

    // Starts measuring `paths` at once with `workers` threads (at least one, never more than
    // there are files).
    ParallelDurationProbe(std::vector<std::string> paths, unsigned workers = DefaultWorkerCount());
    ~ParallelDurationProbe();
    ParallelDurationProbe(const ParallelDurationProbe&) = delete;
    ParallelDurationProbe& operator=(const ParallelDurationProbe&) = delete;

    // One worker per core.
    static unsigned DefaultWorkerCount();

    std::size_t Count() const { return m_paths.size(); }
    const std::string& Path(std::size_t index) const { return m_paths[index]; }
    // True once file `index` is measured; waits at most `timeout` for it.
    bool WaitFor(std::size_t index, std::chrono::milliseconds timeout);
    // The result of file `index`; only after WaitFor said it is there.
    const Outcome& Result(std::size_t index) const;
    // Files not yet started are left alone; the ones being measured still finish.
    void Stop();

private:
    void Work();

    const std::vector<std::string> m_paths;
    std::vector<Outcome> m_outcomes;
    std::vector<char> m_done; // per file, guarded by m_mutex
    std::size_t m_next = 0;   // the next file a worker takes, guarded by m_mutex
    bool m_stopping = false;
    std::mutex m_mutex;
    std::condition_variable m_finished;
    std::vector<std::thread> m_workers;
};
