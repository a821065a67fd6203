// JoinInputList: the files a command-line join reads, from the INPUTs it was given. A folder
// stands for its sound and video files (FolderListing), in natural order and in its place
// among the other INPUTs; a file stands for itself. Asked to sort, it orders the whole list
// (ListSortOrder), with tags read only from files the join can read (JoinInputCheck), so a
// FIFO is never opened. Reads the file system and tags; any thread.
#pragma once

#include "src/media/list/ListSortOrder.h"

#include <optional>
#include <string>
#include <vector>

class JoinInputList {
public:
    static JoinInputList Make(const std::vector<std::string>& inputs, std::optional<ListSort> sort);

    const std::vector<std::string>& Files() const { return m_files; }
    // What to tell the user although the join goes on: how many files a folder skipped.
    const std::vector<std::string>& Notices() const { return m_notices; }
    // "" when the inputs can be measured; otherwise why not: a folder without a sound or video
    // file, or one (or one below it) that cannot be read.
    const std::string& Problem() const { return m_problem; }

private:
    void AddFolder(const std::string& folder);
    void Sort(ListSort by);

    std::vector<std::string> m_files;
    std::vector<std::string> m_notices;
    std::string m_problem;
};
