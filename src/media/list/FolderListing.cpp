/*
 * Walks a folder tree depth first, putting media files into m_files by extension and counting the
 * rest in m_skipped. List starts one recursive ListFolder with an empty visited list that the
 * whole walk shares, so each folder, known by its device and inode, is entered at most once. Each
 * folder's entries are all read and sorted with NaturalLess before any is examined, which puts a
 * subfolder's files at the subfolder's sorted place. A read failure becomes a sentence in
 * m_problems and the walk goes on.
 */
#include "src/media/list/FolderListing.h"

#include "src/media/list/NaturalOrder.h"
#include "src/media/list/OpenFileSelection.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// The extensions of the containers and raw streams of sound and video that the media
// libraries read, in lower case.
constexpr std::string_view kMediaExtensions[] = {
    "3g2", "3gp",  "aa3", "aac", "ac3",  "aif", "aifc", "aiff", "amr",  "ape", "asf",  "au",   "avi",  "caf",
    "dff", "divx", "dsf", "dts", "eac3", "f4a", "f4v",  "flac", "flv",  "m1a", "m2a",  "m2ts", "m2v",  "m4a",
    "m4b", "m4v",  "mka", "mkv", "mod",  "mov", "mp1",  "mp2",  "mp3",  "mp4", "mpa",  "mpc",  "mpeg", "mpg",
    "mts", "mxf",  "oga", "ogg", "ogv",  "oma", "opus", "qt",   "ra",   "rm",  "rmvb", "shn",  "snd",  "spx",
    "tak", "ts",   "tta", "vob", "voc",  "w64", "wav",  "weba", "webm", "wma", "wmv",  "wv",
};

// Folds only 'A' to 'Z'; every other byte, including those of non-ASCII names, stays as it is,
// which fits the lower-case table.
std::string LowerAscii(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

// Deleter for unique_ptr, so the directory stream is closed on every return path of ListFolder.
struct DirectoryCloser {
    void operator()(DIR* directory) const { closedir(directory); }
};

} // namespace

// Two paths to one folder, through links, share both device and inode.
struct FolderListing::VisitedFolder {
    dev_t device;
    ino_t inode;
};

FolderListing FolderListing::List(const std::string& folder)
{
    FolderListing listing;
    std::vector<VisitedFolder> visited;
    listing.ListFolder(folder, visited);
    return listing;
}

bool FolderListing::IsMediaName(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    // A name with no dot, or whose only dot is its first character (".mp3"), has no extension;
    // "a.b.MP3" takes "MP3", which is folded to "mp3".
    if (dot == std::string_view::npos || dot == 0) {
        return false;
    }
    const std::string extension = LowerAscii(name.substr(dot + 1));
    return std::find(std::begin(kMediaExtensions), std::end(kMediaExtensions), extension) != std::end(kMediaExtensions);
}

void FolderListing::ListFolder(const std::string& folder, std::vector<VisitedFolder>& visited)
{
    struct stat status { };
    if (stat(folder.c_str(), &status) != 0) {
        m_problems.push_back("Cannot read " + folder + ": " + std::strerror(errno) + ".");
        return;
    }
    // A link back to a folder above, or two links to one folder, would list files twice.
    const bool seen = std::any_of(visited.begin(), visited.end(), [&](const VisitedFolder& other) {
        return other.device == status.st_dev && other.inode == status.st_ino;
    });
    if (seen) {
        return;
    }
    visited.push_back({status.st_dev, status.st_ino});

    const std::unique_ptr<DIR, DirectoryCloser> directory(opendir(folder.c_str()));
    if (!directory) {
        m_problems.push_back("Cannot read " + folder + ": " + std::strerror(errno) + ".");
        return;
    }
    std::vector<std::string> names;
    // readdir returns null both at the end and on an error, so errno is cleared first and only an
    // error leaves it nonzero after the loop.
    errno = 0;
    while (const dirent* entry = readdir(directory.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            names.emplace_back(name);
        }
    }
    // The names read before the error are still sorted and examined below.
    if (errno != 0) {
        m_problems.push_back("Cannot read " + folder + ": " + std::strerror(errno) + ".");
    }
    std::sort(names.begin(), names.end(), NaturalLess());

    for (const std::string& name : names) {
        const std::string path = JoinFolderAndName(folder, name);
        struct stat entryStatus { };
        // Links are followed: a linked file or folder counts as what it points to.
        const bool exists = stat(path.c_str(), &entryStatus) == 0;
        if (exists && S_ISDIR(entryStatus.st_mode)) {
            // A hidden folder is neither entered nor counted as skipped, unlike a hidden file.
            if (name.front() != '.') {
                ListFolder(path, visited);
            }
        } else if (exists && S_ISREG(entryStatus.st_mode) && name.front() != '.' && IsMediaName(name)) {
            m_files.push_back(path);
        } else {
            ++m_skipped;
        }
    }
}
