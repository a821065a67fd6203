/*
 * Starts a program detached from this process by forking twice. The child begins a new session and
 * exits at once, and the grandchild runs the program, so the program is never this process's child
 * to reap. A close-on-exec pipe tells the parent whether the exec worked. The function returns
 * true only if both forks and the exec succeeded.
 */
#include "platform/system/DetachedProgram.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace {

class Pipe {
public:
    // O_CLOEXEC closes the grandchild's copies on a successful exec, which lets the parent's read
    // see end of file.
    Pipe() { m_ok = pipe2(m_ends, O_CLOEXEC) == 0; }
    ~Pipe()
    {
        CloseRead();
        CloseWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    bool Ok() const { return m_ok; }
    int Read() const { return m_ends[0]; }
    int Write() const { return m_ends[1]; }
    void CloseRead() { Close(m_ends[0]); }
    void CloseWrite() { Close(m_ends[1]); }

private:
    void Close(int& end)
    {
        if (m_ok && end >= 0) {
            close(end);
            end = -1;
        }
    }

    int m_ends[2] = {-1, -1};
    bool m_ok = false;
};

} // namespace

bool StartDetachedProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    if (program.empty()) {
        return false;
    }
    // Everything the child needs is ready before the fork: after it only async-signal-safe
    // calls are made.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    // The exec closes the pipe; a failed exec writes its errno into it first.
    Pipe status;
    if (!status.Ok()) {
        return false;
    }
    const pid_t child = fork();
    if (child < 0) {
        return false;
    }
    if (child == 0) {
        setsid();
        // The intermediate child exits right after this fork, so the parent's waitpid returns at
        // once and the orphaned grandchild is reparented, leaving no zombie here.
        const pid_t grandchild = fork();
        if (grandchild != 0) {
            // Exit status 1 tells the parent that the second fork failed.
            _exit(grandchild < 0 ? 1 : 0);
        }
        execvp(argv[0], argv.data());
        const int error = errno;
        [[maybe_unused]] const ssize_t written = write(status.Write(), &error, sizeof error);
        _exit(127);
    }
    // The parent closes its own write end so that the read below can reach end of file.
    status.CloseWrite();
    int childStatus = 0;
    while (waitpid(child, &childStatus, 0) < 0 && errno == EINTR) { }
    int error = 0;
    ssize_t got = 0;
    do {
        // This blocks until the exec closes the last write end or an errno arrives: got is 0 on
        // success and sizeof(int) after a failed exec.
        got = read(status.Read(), &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    return WIFEXITED(childStatus) && WEXITSTATUS(childStatus) == 0 && got == 0;
}
