// The files an Open dialog with multiple selection returned, as full paths in the order the
// dialog gave them. The dialog's buffer holds either one full path, or a folder followed by
// names ("folder\0name1\0name2\0\0"); which form it is follows from the name offset.
// Plain data and pure functions; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct OpenFileSelection {
    bool several = false; // a folder with names rather than one full path
    std::vector<std::string> paths;

    // Reads `buffer` (at most `size` characters, so an unterminated buffer is not overrun).
    static OpenFileSelection Parse(const char* buffer, std::size_t size, std::size_t fileOffset);
};

// `folder` and `name` joined by one '/'; a folder that already ends with one (the root) gets none.
std::string JoinFolderAndName(const std::string& folder, const std::string& name);

// The folder part of `path` up to and including its last '/'; empty when it has none.
std::string FolderPartOf(const std::string& path);
