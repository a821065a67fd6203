/*
 * Builds the per-user folder path from $TMPDIR and checks its length. It then makes the folder if
 * missing, refuses anything that is not a real folder of this user's, and narrows the folder's
 * rights to 0700. Each refusal records a kind and an errno value, which Reason turns into text.
 */
#include "platform/system/PrivateTempFolder.h"

#include "platform/system/FileApi.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

PrivateTempFolder PrivateTempFolder::Find()
{
    PrivateTempFolder found;
    const char* base = std::getenv("TMPDIR");
    // A relative or unset $TMPDIR gives /tmp. Trailing slashes are cut, so "/var/tmp//" becomes
    // "/var/tmp" before one '/' is added back; "/" stays as it is.
    std::string folder = base && base[0] == '/' ? base : "/tmp";
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    if (folder != "/") {
        folder += '/';
    }
    found.m_path = folder + "tessaro-" + std::to_string(getuid());
    const auto refuse = [&found](Refusal refusal, int error) {
        found.m_refusal = refusal;
        found.m_error = error;
        return found;
    };
    // With its trailing '/' it must still fit, as every file in it is named from there.
    if (!FitsPathLimit(found.m_path + '/')) {
        return refuse(Refusal::System, ENAMETOOLONG);
    }
    // EEXIST is accepted, because the checks below decide whether what exists can be used.
    if (mkdir(found.m_path.c_str(), 0700) != 0 && errno != EEXIST) {
        return refuse(Refusal::System, errno);
    }
    // lstat: a link planted by someone else must not redirect our files.
    struct stat info { };
    if (lstat(found.m_path.c_str(), &info) != 0) {
        return refuse(Refusal::System, errno);
    }
    if (!S_ISDIR(info.st_mode)) {
        return refuse(Refusal::NotAFolder, ENOTDIR);
    }
    if (info.st_uid != getuid()) {
        return refuse(Refusal::NotOurs, EACCES);
    }
    // chmod runs only when the permission bits differ: a folder at 0755 is narrowed to 0700.
    if ((info.st_mode & 0777) != 0700 && chmod(found.m_path.c_str(), 0700) != 0) {
        return refuse(Refusal::System, errno);
    }
    return found;
}

std::string PrivateTempFolder::Reason() const
{
    switch (m_refusal) {
    case Refusal::None:
        return {};
    case Refusal::NotAFolder:
        return "it is not a folder";
    case Refusal::NotOurs:
        return "it belongs to another user";
    case Refusal::System:
        break;
    }
    return std::strerror(m_error);
}
