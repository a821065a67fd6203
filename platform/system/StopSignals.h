// StopSignals: while an object lives, SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C, a closed
// terminal) ask the running work to stop instead of ending the process, and a repeated one
// (as `timeout` sends to the process and its group) is the same request, never a kill. SIGPIPE
// is ignored, so writing to a closed pipe is a failed write, not the end. The handler only
// records the first signal and writes one byte to a pipe, which a waiting thread or the
// window's socket notifier watches; the stop itself runs on the thread that owns the work.
// Other signals that would end the process (SIGQUIT, SIGUSR1, SIGALRM, ...) first remove the
// process's tagged files (ProcessTaggedFile) and then end it as before.
// Objects nest: the first installs, the last puts back what was there (a signal the caller
// had ignored stays ignored). Made and destroyed on one thread; the queries are for any.
#pragma once

class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The first stop signal received since the outermost object was made, or 0.
    static int Received();
    // Readable once a stop signal came; made once for the process and never closed.
    static int WakeDescriptor();
    // Empties the wake pipe after it was seen readable.
    static void DrainWake();

    // "SIGTERM", "SIGINT", "SIGHUP", or "a signal".
    static const char* Name(int signal);
    // The conventional exit status for a process ended by `signal`: 128 + its number.
    static int ExitStatus(int signal) { return 128 + signal; }
};
