/*
 * Reads a path's device, inode, size and modification time with stat, folding seconds and
 * nanoseconds into one nanosecond count, and gives none when stat fails.
 */
#include "platform/media/decode/FileIdentity.h"

#include <sys/stat.h>

std::optional<FileIdentity> FileIdentityOf(const std::string& path)
{
    struct stat status { };
    if (stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return FileIdentity{status.st_dev, status.st_ino, static_cast<std::int64_t>(status.st_size),
                        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
}
