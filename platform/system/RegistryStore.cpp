#include "platform/system/RegistryStore.h"

#include "platform/system/FaultPoints.h"
#include "platform/system/RegistryFileFormat.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>

namespace {

// An open file descriptor, closed when the owner goes.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }

private:
    int m_fd;
};

// The exclusive lock on the hive's lock file for the lifetime of the object.
class HiveLock {
public:
    explicit HiveLock(const std::string& hivePath)
        : m_file(open((hivePath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_file) {
            int result;
            do {
                result = flock(m_file.Get(), LOCK_EX);
            } while (result != 0 && errno == EINTR);
            m_locked = result == 0;
        }
    }
    ~HiveLock()
    {
        if (m_locked) {
            flock(m_file.Get(), LOCK_UN);
        }
    }
    HiveLock(const HiveLock&) = delete;
    HiveLock& operator=(const HiveLock&) = delete;
    bool Locked() const { return m_locked; }

private:
    FileDescriptor m_file;
    bool m_locked = false;
};

bool WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// Removes a half-written file without losing the errno that says why writing failed.
void RemoveKeepingCause(const std::string& path)
{
    const int cause = errno;
    unlink(path.c_str());
    errno = cause;
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

RegistryStore::RegistryStore(std::string filePath) : m_filePath(std::move(filePath)) {}

RegistryStore::FileState RegistryStore::ReadFile(std::string& text) const
{
    FileDescriptor file(open(m_filePath.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file) {
        return errno == ENOENT ? FileState::Missing : FileState::Unreadable;
    }
    text.clear();
    char buffer[16384];
    while (true) {
        const ssize_t count = read(file.Get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return FileState::Unreadable;
        }
        if (count == 0) {
            return FileState::Read;
        }
        text.append(buffer, static_cast<std::size_t>(count));
    }
}

std::shared_ptr<const RegistryHive> RegistryStore::ParseCached(const std::string& text)
{
    if (m_cacheValid && text == m_cachedText) {
        return m_cachedHive;
    }
    auto parsed = RegistryFileFormat::Parse(text);
    if (!parsed) {
        return nullptr;
    }
    m_cachedText = text;
    m_cachedHive = std::make_shared<const RegistryHive>(std::move(*parsed));
    m_cacheValid = true;
    return m_cachedHive;
}

std::shared_ptr<const RegistryHive> RegistryStore::Read()
{
    std::lock_guard guard(m_mutex);
    std::string text;
    switch (ReadFile(text)) {
    case FileState::Missing:
        return std::make_shared<const RegistryHive>();
    case FileState::Unreadable:
        // Not ours to move aside (permissions, I/O): read on with defaults.
        return std::make_shared<const RegistryHive>();
    case FileState::Read:
        break;
    }
    if (auto hive = ParseCached(text)) {
        return hive;
    }
    // Damaged: look again under the lock, since a writer may have just replaced it.
    HiveLock lock(m_filePath);
    if (lock.Locked() && ReadFile(text) == FileState::Read) {
        if (auto hive = ParseCached(text)) {
            return hive;
        }
        KeepDamagedFile();
    }
    return std::make_shared<const RegistryHive>();
}

LONG RegistryStore::Modify(const Change& change)
{
    std::lock_guard guard(m_mutex);
    if (!EnsureFolder()) {
        return ERROR_CANTWRITE;
    }
    HiveLock lock(m_filePath);
    if (!lock.Locked()) {
        return ERROR_CANTWRITE;
    }
    std::string text;
    RegistryHive hive;
    switch (ReadFile(text)) {
    case FileState::Missing:
        break;
    case FileState::Unreadable:
        // Writing over a file we cannot read would lose whatever it holds.
        return ERROR_CANTWRITE;
    case FileState::Read:
        if (auto parsed = ParseCached(text)) {
            hive = *parsed;
        } else {
            KeepDamagedFile();
        }
        break;
    }
    bool modified = false;
    if (const LONG error = change(hive, modified); error != ERROR_SUCCESS) {
        return error;
    }
    if (!modified) {
        return ERROR_SUCCESS;
    }
    if (!WriteAndReplace(hive)) {
        return ERROR_CANTWRITE;
    }
    return ERROR_SUCCESS;
}

bool RegistryStore::WriteAndReplace(const RegistryHive& hive)
{
    const std::string text = RegistryFileFormat::Write(hive);
    const std::string temporary = m_filePath + ".tmp";
    {
        FileDescriptor file(open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        if (!file || !WriteAll(file.Get(), text) || fsync(file.Get()) != 0) {
            RemoveKeepingCause(temporary);
            return false;
        }
    }
    // Tests make the last step fail to show that the old file stays.
    if (FAILED(FaultPoints::Hit("RegistryStore::Replace"))) {
        errno = EIO;
        RemoveKeepingCause(temporary);
        return false;
    }
    if (rename(temporary.c_str(), m_filePath.c_str()) != 0) {
        RemoveKeepingCause(temporary);
        return false;
    }
    // The rename itself is durable only once the folder is flushed.
    FileDescriptor folder(open(FolderOf(m_filePath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder) {
        fsync(folder.Get());
    }
    m_cachedText = text;
    m_cachedHive = std::make_shared<const RegistryHive>(hive);
    m_cacheValid = true;
    return true;
}

void RegistryStore::KeepDamagedFile()
{
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string backup = m_filePath + ".damaged-" + stamp;
    for (int serial = 1; access(backup.c_str(), F_OK) == 0; ++serial) {
        backup = m_filePath + ".damaged-" + stamp + "-" + std::to_string(serial);
    }
    if (rename(m_filePath.c_str(), backup.c_str()) == 0) {
        m_lastBackup = backup;
    }
    m_cacheValid = false;
}

bool RegistryStore::EnsureFolder() const
{
    std::error_code error;
    const std::filesystem::path folder = FolderOf(m_filePath);
    if (std::filesystem::is_directory(folder, error)) {
        return true;
    }
    std::filesystem::create_directories(folder, error);
    if (error) {
        errno = error.value();
        return false;
    }
    // Settings are private to the user, as the folder of a per-user hive should be.
    chmod(folder.c_str(), 0700);
    return true;
}

std::string RegistryStore::LastDamagedBackup() const
{
    std::lock_guard guard(m_mutex);
    return m_lastBackup;
}
