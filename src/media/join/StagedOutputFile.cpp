#include "src/media/join/StagedOutputFile.h"

#include "src/media/join/OutputPath.h"

#include "platform/system/FileApi.h"
#include "platform/system/ProcessTaggedFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

// Hidden, and short so that it fits wherever the final path fits.
constexpr const char* kStagedPrefix = ".tessaro-";
constexpr const char* kStagedSuffix = ".wma";

std::string FollowLink(const std::string& path)
{
    struct stat status { };
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
        return path;
    }
    std::error_code error;
    const auto target = std::filesystem::canonical(path, error);
    // A link to nothing is replaced itself.
    return error ? path : target.string();
}

} // namespace

std::unique_ptr<StagedOutputFile> StagedOutputFile::Create(const std::string& finalPath, int* error)
{
    std::string target = FollowLink(finalPath);
    const std::string folder = ContainingFolder(target);
    ProcessTaggedFile::RemoveLeftovers(folder, kStagedPrefix, kStagedSuffix);
    // The rights a new output file gets anyway (the umask applies).
    auto staged = ProcessTaggedFile::Create(folder, kStagedPrefix, kStagedSuffix, 0666, error);
    if (!staged) {
        return nullptr;
    }
    return std::unique_ptr<StagedOutputFile>(new StagedOutputFile(std::move(target), std::move(staged)));
}

StagedOutputFile::StagedOutputFile(std::string finalPath, std::unique_ptr<ProcessTaggedFile> staged)
    : m_finalPath(std::move(finalPath)), m_staged(std::move(staged))
{
}

StagedOutputFile::~StagedOutputFile() = default;

const std::string& StagedOutputFile::StagedPath() const
{
    return m_staged->Path();
}

bool StagedOutputFile::StagedExists() const
{
    struct stat staged { };
    return lstat(StagedPath().c_str(), &staged) == 0 && S_ISREG(staged.st_mode);
}

std::string StagedOutputFile::Commit()
{
    if (!StagedExists()) {
        return "The output file was not written: " + m_finalPath;
    }
    // Something else may have appeared there while the join ran: the rule OUTPUT was checked
    // by holds at the moment of replacing too.
    if (std::string refusal = OutputPath::RefusalOfExisting(m_finalPath); !refusal.empty()) {
        return refusal;
    }
    struct stat replaced { };
    if (stat(m_finalPath.c_str(), &replaced) == 0) {
        chmod(StagedPath().c_str(), replaced.st_mode & 07777);
    }
    if (rename(StagedPath().c_str(), m_finalPath.c_str()) != 0) {
        return "Could not replace " + m_finalPath + ": " + std::strerror(errno);
    }
    m_staged->Release();
    return {};
}
