/*
 * Checks a join's OUTPUT in a fixed order and returns the first refusal: empty, past the path
 * limit, one of the inputs, something other than a regular file already there, then the folder.
 * Check alone builds an OutputPath; RefusalOfExisting is also asked on its own, and Exists looks
 * at the path without following links.
 */
#include "src/media/join/OutputPath.h"

#include "platform/system/FileApi.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

// Used when pathconf gives no positive name limit for the folder.
constexpr long kShortestNameLimit = 255;

bool IsOneOf(const std::string& outputPath, std::span<const std::string> inputPaths)
{
    std::error_code error;
    const bool outputExists = std::filesystem::exists(outputPath, error);
    const auto outputNormal = std::filesystem::absolute(outputPath, error).lexically_normal();
    for (const std::string& input : inputPaths) {
        // equivalent compares the files themselves, so hard links and symlinks to an input match;
        // it is asked only when the output exists.
        if (outputExists && std::filesystem::equivalent(outputPath, input, error)) {
            return true;
        }
        // An output not made yet is compared by spelling: "./a.wma" and "b/../a.wma" both
        // normalise to the same absolute path.
        if (std::filesystem::absolute(input, error).lexically_normal() == outputNormal) {
            return true;
        }
    }
    return false;
}

// "" when `outputPath` may be made in its folder; else why not.
std::string FolderRefusal(const std::string& outputPath)
{
    const std::string folder = ContainingFolder(outputPath);
    // With no slash rfind gives npos and npos + 1 wraps to 0, so "a.wma" is its own name; "music/"
    // leaves an empty name.
    const std::string name = outputPath.substr(outputPath.rfind('/') + 1);
    if (name.empty()) {
        return "The output " + outputPath + " names a folder, not a file. Please choose another output file.";
    }
    struct stat status { };
    if (stat(folder.c_str(), &status) != 0) {
        if (errno == ENOENT) {
            return "The folder " + folder + " does not exist.";
        }
        return "Cannot write in the folder " + folder + ": " + std::strerror(errno) + ".";
    }
    if (!S_ISDIR(status.st_mode)) {
        return "Cannot write in the folder " + folder + ": " + std::strerror(ENOTDIR) + ".";
    }
    const long nameLimit = pathconf(folder.c_str(), _PC_NAME_MAX);
    if (name.size() > static_cast<std::size_t>(nameLimit > 0 ? nameLimit : kShortestNameLimit)) {
        return "Cannot write " + outputPath + ": its name is longer than " +
            std::to_string(nameLimit > 0 ? nameLimit : kShortestNameLimit) + " bytes.";
    }
    // AT_EACCESS checks the effective user's rights; creating an entry needs both write and search
    // on the folder.
    if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        return "Cannot write in the folder " + folder + ": " + std::strerror(errno) + ".";
    }
    return {};
}

} // namespace

std::variant<OutputPath, std::string> OutputPath::Check(const std::string& path,
                                                        std::span<const std::string> inputPaths)
{
    if (path.empty()) {
        return std::string("The output file name is empty. Please choose an output file.");
    }
    if (!FitsPathLimit(path)) {
        return "Cannot write " + path + ": " + PathTooLongText() + ".";
    }
    // Replacing the output would destroy one of the files the join is about to read.
    if (IsOneOf(path, inputPaths)) {
        return std::string("The output file is one of the files in the list. Please choose another output file.");
    }
    // Looked at, not opened: a FIFO would block, a device would be unlinked.
    if (std::string refusal = RefusalOfExisting(path); !refusal.empty()) {
        return refusal;
    }
    if (std::string refusal = FolderRefusal(path); !refusal.empty()) {
        return refusal;
    }
    return OutputPath(path);
}

std::string OutputPath::RefusalOfExisting(const std::string& path)
{
    struct stat status { };
    // stat follows links: a link to a regular file passes, and a path stat cannot reach, whether
    // missing or a dangling link, passes too.
    if (stat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode)) {
        return {};
    }
    const char* what = "not a regular file";
    if (S_ISDIR(status.st_mode)) {
        what = "a folder";
    } else if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) {
        what = "a device";
    } else if (S_ISFIFO(status.st_mode)) {
        what = "a FIFO";
    } else if (S_ISSOCK(status.st_mode)) {
        what = "a socket";
    }
    return "The output " + path + " is " + what +
        ", not a regular file, and is never replaced. Please choose another output file.";
}

bool OutputPath::Exists() const
{
    struct stat status { };
    // lstat does not follow links, so a dangling link counts as something there.
    return lstat(m_path.c_str(), &status) == 0;
}
