/*
 * Builds the list one INPUT at a time: a folder expands in place through FolderListing, any other
 * path goes in as given, and the first problem ends the walk with the list built so far. Sorting
 * runs only after every input was added, on the whole list.
 */
#include "src/media/join/JoinInputList.h"

#include "src/media/join/JoinInputCheck.h"
#include "src/media/list/FolderListing.h"

#include "platform/media/decode/MediaTags.h"

#include <sys/stat.h>

#include <cstddef>

namespace {

bool IsFolder(const std::string& path)
{
    struct stat status { };
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string FilesText(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " file" : " files");
}

} // namespace

JoinInputList JoinInputList::Make(const std::vector<std::string>& inputs, std::optional<ListSort> sort)
{
    JoinInputList list;
    for (const std::string& input : inputs) {
        // A path that stat cannot read is treated as a file; its cause is found later, when the
        // join checks it.
        if (IsFolder(input)) {
            list.AddFolder(input);
        } else {
            list.m_files.push_back(input);
        }
        // Only a folder can set a problem; returning here leaves later inputs unread and the list
        // unsorted.
        if (!list.m_problem.empty()) {
            return list;
        }
    }
    if (sort) {
        list.Sort(*sort);
    }
    return list;
}

void JoinInputList::AddFolder(const std::string& folder)
{
    const FolderListing listing = FolderListing::List(folder);
    // A script gets all of a folder or a failure, never a join with a disc left out.
    if (!listing.Problems().empty()) {
        m_problem = listing.Problems().front();
        return;
    }
    if (listing.Files().empty()) {
        // A folder with 3 files of other kinds and none of sound gives "No sound or video file in
        // F (3 files of other kinds).".
        m_problem = "No sound or video file in " + folder +
            (listing.SkippedCount() == 0 ? "." : " (" + FilesText(listing.SkippedCount()) + " of other kinds).");
        return;
    }
    m_files.insert(m_files.end(), listing.Files().begin(), listing.Files().end());
    // Skipped files do not stop the join; they only become a notice, e.g. "1 file in F is not
    // sound or video; left out.".
    if (listing.SkippedCount() != 0) {
        m_notices.push_back(FilesText(listing.SkippedCount()) + " in " + folder +
                            (listing.SkippedCount() == 1 ? " is" : " are") + " not sound or video; left out.");
    }
}

void JoinInputList::Sort(ListSort by)
{
    std::vector<ListSortOrder::Entry> entries;
    entries.reserve(m_files.size());
    for (const std::string& file : m_files) {
        // Disc and track stay empty when sorting another way and for files the check refuses, so
        // those are ordered without tags.
        ListSortOrder::Entry entry{file, {}, {}};
        if (by == ListSort::Tags && JoinInputCheck::Problem(file).empty()) {
            MediaTags tags = MediaTags::Read(file);
            entry.disc = std::move(tags.disc);
            entry.track = std::move(tags.track);
        }
        entries.push_back(std::move(entry));
    }
    std::vector<std::string> sorted;
    sorted.reserve(m_files.size());
    // Order returns indexes into `entries`, which match m_files one to one, so the original paths
    // are copied in the new order.
    for (const std::size_t index : ListSortOrder::Order(entries, by)) {
        sorted.push_back(m_files[index]);
    }
    m_files = std::move(sorted);
}
