#include "platform/system/StopSignals.h"

#include "platform/system/ProcessTaggedFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <iterator>
#include <mutex>

namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};
// Signals that end a process by default and say nothing of a crash; a handler on those would
// stand in the way of the sanitizers and of core dumps.
constexpr int kEndingSignals[] = {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ};

std::atomic<int> g_received{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");
int g_wake[2] = {-1, -1};

std::mutex g_installLock;
int g_depth = 0;
struct sigaction g_previousStop[std::size(kStopSignals)]{};
struct sigaction g_previousEnding[std::size(kEndingSignals)]{};
struct sigaction g_previousPipe { };

void RecordStop(int signal)
{
    const int saved = errno;
    int none = 0;
    g_received.compare_exchange_strong(none, signal);
    const char byte = 1;
    // Full or not, the pipe is readable, which is all a watcher needs.
    [[maybe_unused]] const ssize_t written = write(g_wake[1], &byte, 1);
    errno = saved;
}

void RemoveFilesAndEnd(int signal)
{
    ProcessTaggedFile::RemoveAllNow();
    struct sigaction standard { };
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    raise(signal);
}

void MakeWakePipe()
{
    static std::once_flag made;
    std::call_once(made, [] {
        if (pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
            g_wake[0] = g_wake[1] = -1;
        }
    });
}

void Install()
{
    g_received.store(0);
    StopSignals::DrainWake();
    struct sigaction stop { };
    stop.sa_handler = RecordStop;
    sigemptyset(&stop.sa_mask);
    stop.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
        sigaction(kStopSignals[i], nullptr, &g_previousStop[i]);
        // A signal the caller chose to ignore (a background job's SIGINT, nohup's SIGHUP)
        // stays ignored.
        if (g_previousStop[i].sa_handler != SIG_IGN) {
            sigaction(kStopSignals[i], &stop, nullptr);
        }
    }
    struct sigaction ending { };
    ending.sa_handler = RemoveFilesAndEnd;
    sigemptyset(&ending.sa_mask);
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
        sigaction(kEndingSignals[i], nullptr, &g_previousEnding[i]);
        // Only where the signal would end the process; a handler someone installed stays.
        if (g_previousEnding[i].sa_handler == SIG_DFL) {
            sigaction(kEndingSignals[i], &ending, nullptr);
        }
    }
    struct sigaction ignore { };
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &g_previousPipe);
}

void Restore()
{
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
        sigaction(kStopSignals[i], &g_previousStop[i], nullptr);
    }
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
        sigaction(kEndingSignals[i], &g_previousEnding[i], nullptr);
    }
    sigaction(SIGPIPE, &g_previousPipe, nullptr);
}

} // namespace

StopSignals::StopSignals()
{
    MakeWakePipe();
    std::lock_guard lock(g_installLock);
    if (g_depth++ == 0) {
        Install();
    }
}

StopSignals::~StopSignals()
{
    std::lock_guard lock(g_installLock);
    if (--g_depth == 0) {
        Restore();
    }
}

int StopSignals::Received()
{
    return g_received.load();
}

int StopSignals::WakeDescriptor()
{
    MakeWakePipe();
    return g_wake[0];
}

void StopSignals::DrainWake()
{
    char bytes[64];
    while (g_wake[0] >= 0 && read(g_wake[0], bytes, sizeof bytes) > 0) { }
}

const char* StopSignals::Name(int signal)
{
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "a signal";
    }
}
