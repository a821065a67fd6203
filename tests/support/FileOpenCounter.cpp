#include "tests/support/FileOpenCounter.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

FileOpenCounter::FileOpenCounter(const std::vector<std::string>& paths)
{
    // A queue per path, and closes watched too: the kernel merges an event into an identical
    // one still unread, so with one queue for all, two opens of one file counted once or
    // twice depending on whether another file's open came in between (as it does when files
    // are opened on several threads). Per path, opens that overlap still count as one, the
    // same however threads interleave.
    for (const std::string& path : paths) {
        const int notify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        m_notifies.push_back(notify);
        m_watches.push_back(notify >= 0 ? inotify_add_watch(notify, path.c_str(), IN_OPEN | IN_CLOSE) : -1);
    }
}

FileOpenCounter::~FileOpenCounter()
{
    for (const int notify : m_notifies) {
        if (notify >= 0) {
            close(notify);
        }
    }
}

std::vector<int> FileOpenCounter::Take()
{
    if (std::find(m_watches.begin(), m_watches.end(), -1) != m_watches.end()) {
        return {};
    }
    std::vector<int> opens(m_watches.size(), 0);
    alignas(inotify_event) char buffer[4096];
    for (std::size_t index = 0; index < m_notifies.size(); ++index) {
        for (;;) {
            const ssize_t length = read(m_notifies[index], buffer, sizeof buffer);
            if (length <= 0) {
                break;
            }
            for (std::size_t offset = 0; offset < static_cast<std::size_t>(length);) {
                inotify_event event{};
                std::memcpy(&event, buffer + offset, sizeof event);
                if (event.mask & IN_Q_OVERFLOW) {
                    return {};
                }
                if ((event.mask & IN_OPEN) && event.wd == m_watches[index]) {
                    ++opens[index];
                }
                offset += sizeof(inotify_event) + event.len;
            }
        }
    }
    return opens;
}
