#include "src/media/join/StagedOutputFile.h"

#include "platform/system/FileApi.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

std::string FollowLink(const std::string& path)
{
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
        return path;
    }
    std::error_code error;
    const auto target = std::filesystem::canonical(path, error);
    // A link to nothing is replaced itself.
    return error ? path : target.string();
}


} // namespace

StagedOutputFile::StagedOutputFile(const std::string& finalPath)
    : m_finalPath(FollowLink(finalPath)),
      // Hidden, and short so that it fits wherever the final path fits; one join a process.
      m_stagedPath(ContainingFolder(m_finalPath) + "/.tessaro-" + std::to_string(getpid()) + ".wma")
{
}

StagedOutputFile::~StagedOutputFile()
{
    if (!m_committed) {
        unlink(m_stagedPath.c_str());
    }
}

std::string StagedOutputFile::Commit()
{
    struct stat staged {};
    if (stat(m_stagedPath.c_str(), &staged) != 0) {
        return "The output file was not written: " + m_finalPath;
    }
    struct stat replaced {};
    if (stat(m_finalPath.c_str(), &replaced) == 0) {
        // Something else may have appeared there while the join ran; only a file is replaced.
        if (!S_ISREG(replaced.st_mode)) {
            return "The output " + m_finalPath + " is no longer a regular file and was not replaced.";
        }
        chmod(m_stagedPath.c_str(), replaced.st_mode & 07777);
    }
    if (rename(m_stagedPath.c_str(), m_finalPath.c_str()) != 0) {
        return "Could not replace " + m_finalPath + ": " + std::strerror(errno);
    }
    m_committed = true;
    return {};
}
