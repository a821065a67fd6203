// Turns SIGINT and SIGTERM into a request to stop, which the command-line join polls while its
// graph runs, so an interrupted join still finalizes its file. The handlers are installed for
// the lifetime of the object and restored after; a second signal of the same kind takes the
// previous action (by default, ending the process at once). One object at a time.
#pragma once

#include <csignal>

class StopSignal {
public:
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    // The signal number received, or 0.
    static int Received();
    // The conventional exit status for a process ended by `signal`: 128 + its number.
    static int ExitStatus(int signal) { return 128 + signal; }
    // "SIGINT", "SIGTERM", or the number.
    static const char* Name(int signal);

private:
    struct sigaction m_previousInterrupt {};
    struct sigaction m_previousTerminate {};
};
