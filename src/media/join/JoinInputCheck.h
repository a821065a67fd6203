// Looks at an input before it is measured, so that a file the join cannot use is refused with
// the system's own reason (missing, unreadable, a folder, a FIFO, a path too long) instead of a
// decoder's guess. Nothing is opened, so a FIFO never blocks and the probe stays the file's first
// open. Any thread.
#pragma once

#include <string>

class JoinInputCheck {
public:
    // "" when `path` is a regular file this process can open for reading; otherwise the
    // sentence naming the path and the cause.
    static std::string Problem(const std::string& path);
};
