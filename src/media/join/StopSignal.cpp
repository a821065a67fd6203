#include "src/media/join/StopSignal.h"

#include <atomic>

namespace {

std::atomic<int> g_received{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

// Reinstalled by the constructor so that the next signal after the first takes the previous
// action; the handler only records.
struct sigaction g_interruptFallback {};
struct sigaction g_terminateFallback {};

void Record(int signal)
{
    g_received.store(signal);
    // A second Ctrl+C should not wait for the join to wind down.
    sigaction(signal, signal == SIGINT ? &g_interruptFallback : &g_terminateFallback, nullptr);
}

} // namespace

StopSignal::StopSignal()
{
    g_received.store(0);
    struct sigaction action {};
    action.sa_handler = Record;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &m_previousInterrupt);
    sigaction(SIGTERM, &action, &m_previousTerminate);
    // A signal the caller chose to ignore (a background job's SIGINT) stays ignored.
    if (m_previousInterrupt.sa_handler == SIG_IGN) {
        sigaction(SIGINT, &m_previousInterrupt, nullptr);
    }
    if (m_previousTerminate.sa_handler == SIG_IGN) {
        sigaction(SIGTERM, &m_previousTerminate, nullptr);
    }
    g_interruptFallback = m_previousInterrupt;
    g_terminateFallback = m_previousTerminate;
}

StopSignal::~StopSignal()
{
    sigaction(SIGINT, &m_previousInterrupt, nullptr);
    sigaction(SIGTERM, &m_previousTerminate, nullptr);
}

int StopSignal::Received()
{
    return g_received.load();
}

const char* StopSignal::Name(int signal)
{
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    default:
        return "a signal";
    }
}
