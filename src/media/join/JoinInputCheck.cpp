/*
 * Tests a path without opening it: length, then stat for existence and kind, then faccessat for
 * read permission. Each test returns its own sentence, so the first cause found is the one
 * reported.
 */
#include "src/media/join/JoinInputCheck.h"

#include "platform/system/FileApi.h"
#include "platform/system/WinTypes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string JoinInputCheck::Problem(const std::string& path)
{
    // Refused before stat, so the message names the length and not whatever stat would say about
    // such a path.
    if (path.size() >= MAX_PATH) {
        return "Cannot read " + path + ": " + PathTooLongText() + ".";
    }
    struct stat status { };
    if (stat(path.c_str(), &status) != 0) {
        return "Cannot read " + path + ": " + std::strerror(errno) + ".";
    }
    if (S_ISDIR(status.st_mode)) {
        return "Cannot read " + path + ": it is a folder, not a file.";
    }
    // Tested before the general non-regular case so that a FIFO gets its own reason.
    if (S_ISFIFO(status.st_mode)) {
        return "Cannot read " + path + ": it is a FIFO, not a regular file.";
    }
    if (!S_ISREG(status.st_mode)) {
        return "Cannot read " + path + ": it is not a regular file.";
    }
    // Asked, not opened: the probe that follows is the file's first open.
    if (faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0) {
        return "Cannot read " + path + ": " + std::strerror(errno) + ".";
    }
    return {};
}
