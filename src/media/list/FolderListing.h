// FolderListing: the sound and video files in a folder and in every folder below it, in
// natural order (NaturalOrder): the entries of a folder are ordered by name, files and
// folders alike, and a folder's files stand where the folder does, so "CD1" comes whole
// before "CD2", "Disc 2" before "Disc 10", and "2.mp3" before "10.mp3".
// A file is taken by its extension (a table of the sound and video containers the media
// libraries read); anything else, and what is no regular file (a FIFO, a broken link), is
// counted as skipped and otherwise left alone, so one odd file costs no message of its own.
// Hidden entries (a leading dot) are not taken: a hidden file counts as skipped, a hidden
// folder is not entered. A folder reached twice through links is listed once. A folder that
// cannot be read is named in Problems() and the listing goes on with the rest.
// Reads the file system only; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class FolderListing {
public:
    // Lists `folder` (with or without a trailing '/').
    static FolderListing List(const std::string& folder);

    // Whether a file named `name` is taken, by its extension alone.
    static bool IsMediaName(std::string_view name);

    // Full paths, `folder` followed by the names below it.
    const std::vector<std::string>& Files() const { return m_files; }
    // Files that were not taken.
    std::size_t SkippedCount() const { return m_skipped; }
    // One sentence for each folder that could not be read, in the order met, e.g.
    // "Cannot read /a/b: Permission denied."
    const std::vector<std::string>& Problems() const { return m_problems; }

private:
    struct VisitedFolder;
    void ListFolder(const std::string& folder, std::vector<VisitedFolder>& visited);

    std::vector<std::string> m_files;
    std::size_t m_skipped = 0;
    std::vector<std::string> m_problems;
};
