// Counts how often files are opened, by anyone in this process or another, through the kernel's
// file-event notifications: a stat or an access check is no open, an open(2) is, though opens
// of one file made while it is already open count once. Events are queued as the open
// happens, so counting after the work returns needs no waiting.
#pragma once

#include <string>
#include <vector>

class FileOpenCounter {
public:
    explicit FileOpenCounter(const std::vector<std::string>& paths);
    ~FileOpenCounter();
    FileOpenCounter(const FileOpenCounter&) = delete;
    FileOpenCounter& operator=(const FileOpenCounter&) = delete;

    // The opens of each path, in the order given, since construction or the last call; empty
    // when the notifications could not be set up or overflowed.
    std::vector<int> Take();

private:
    std::vector<int> m_notifies; // one per path
    std::vector<int> m_watches;
};
