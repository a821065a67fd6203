#include "tests/support/FileOpenCounter.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

FileOpenCounter::FileOpenCounter(const std::vector<std::string>& paths)
    : m_notify(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    for (const std::string& path : paths) {
        m_watches.push_back(m_notify >= 0 ? inotify_add_watch(m_notify, path.c_str(), IN_OPEN) : -1);
    }
}

FileOpenCounter::~FileOpenCounter()
{
    if (m_notify >= 0) {
        close(m_notify);
    }
}

std::vector<int> FileOpenCounter::Take()
{
    if (m_notify < 0 || std::find(m_watches.begin(), m_watches.end(), -1) != m_watches.end()) {
        return {};
    }
    std::vector<int> opens(m_watches.size(), 0);
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t length = read(m_notify, buffer, sizeof buffer);
        if (length <= 0) {
            break;
        }
        for (std::size_t offset = 0; offset < static_cast<std::size_t>(length);) {
            inotify_event event {};
            std::memcpy(&event, buffer + offset, sizeof event);
            if (event.mask & IN_Q_OVERFLOW) {
                return {};
            }
            const auto watch = std::find(m_watches.begin(), m_watches.end(), event.wd);
            if ((event.mask & IN_OPEN) && watch != m_watches.end()) {
                ++opens[static_cast<std::size_t>(watch - m_watches.begin())];
            }
            offset += sizeof(inotify_event) + event.len;
        }
    }
    return opens;
}
