// CompletionCounter: decides which completion and abort events of a run reach the
// application. EC_COMPLETE passes once, after every renderer of the run has reported it (a
// renderer reporting twice counts once); the first EC_ERRORABORT passes at once, and later
// ones and any EC_COMPLETE after it are dropped, since the output is not complete. Other
// events pass untouched.
//
// Threads: Start on the thread controlling the graph, before the filters run; Pass on any
// streaming thread. Both take the counter's own lock.
#pragma once

#include "platform/system/WinTypes.h"

#include <cstddef>
#include <mutex>
#include <set>

class CompletionCounter {
public:
    // A new run with `renderers` renderers to hear from.
    void Start(std::size_t renderers);
    // Whether the event goes on to the application. The one EC_COMPLETE that passes has its
    // parameters set to S_OK and 0, as it speaks for the whole graph.
    bool Pass(long code, LONG_PTR& param1, LONG_PTR& param2);

private:
    std::mutex m_mutex;
    std::size_t m_renderers = 0;
    std::size_t m_completions = 0;
    std::set<LONG_PTR> m_completedSenders;
    bool m_completeSent = false;
    bool m_aborted = false;
};
