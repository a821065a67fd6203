/*
 * Splits an Open dialog's result buffer into full paths and provides the path helpers the list
 * uses. Parse reads the first string, then decides from the name offset whether that string is a
 * folder followed by names.
 */
#include "src/media/list/OpenFileSelection.h"

#include <cstring>

namespace {

// The string starting at `offset`, up to its terminator or the end of the buffer.
std::string StringAt(const char* buffer, std::size_t size, std::size_t offset)
{
    if (offset >= size) {
        return {};
    }
    // strnlen bounds the scan to the buffer, so a missing terminator ends the string at the
    // buffer's end.
    return std::string(buffer + offset, strnlen(buffer + offset, size - offset));
}

} // namespace

OpenFileSelection OpenFileSelection::Parse(const char* buffer, std::size_t size, std::size_t fileOffset)
{
    OpenFileSelection selection;
    const std::string first = StringAt(buffer, size, 0);
    if (first.empty()) {
        return selection;
    }
    // In the folder form the first name starts right after the folder's terminator, so the folder
    // is fileOffset - 1 long. Example: "/m\0a.mp3\0b.mp3\0\0" with offset 3 has a folder of length
    // 2 and gives "/m/a.mp3" and "/m/b.mp3".
    selection.several = fileOffset > 0 && first.size() == fileOffset - 1;
    if (!selection.several) {
        selection.paths.push_back(first);
        return selection;
    }
    for (std::size_t offset = fileOffset; offset < size;) {
        const std::string name = StringAt(buffer, size, offset);
        // An empty string is the final terminator of the double terminator that ends the list.
        if (name.empty()) {
            break;
        }
        selection.paths.push_back(JoinFolderAndName(first, name));
        offset += name.size() + 1;
    }
    return selection;
}

std::string JoinFolderAndName(const std::string& folder, const std::string& name)
{
    if (!folder.empty() && folder.back() == '/') {
        return folder + name;
    }
    return folder + "/" + name;
}

std::string FolderPartOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    // Keeps the slash: "/m/CD1/01.mp3" gives "/m/CD1/".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
