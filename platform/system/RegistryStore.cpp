#include "platform/system/RegistryStore.h"

#include "platform/system/FaultPoints.h"
#include "platform/system/FileApi.h"
#include "platform/system/RegistryFileFormat.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <utility>

namespace {

// An open file descriptor, closed when the owner goes.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) { }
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
    int Release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// Renames `path` aside to "<path>.damaged-<YYYYmmdd-HHMMSS>" (with a serial when taken);
// returns the new name, or "" when it could not be moved.
std::string SetAside(const std::string& path)
{
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string backup = path + ".damaged-" + stamp;
    for (int serial = 1; access(backup.c_str(), F_OK) == 0; ++serial) {
        backup = path + ".damaged-" + stamp + "-" + std::to_string(serial);
    }
    return rename(path.c_str(), backup.c_str()) == 0 ? backup : std::string();
}

// Whether `path` names something other than a regular file (a FIFO, a device, a folder, a
// link to one of them), which reading or writing could block on or never finish.
bool IsNotRegular(const char* path, bool followLink)
{
    struct stat status { };
    if ((followLink ? stat(path, &status) : lstat(path, &status)) != 0) {
        return false;
    }
    return !S_ISREG(status.st_mode);
}

// Opens or creates the lock file as a regular file of its own. Anything else at its place
// is set aside first: a FIFO or a device would block or answer anything.
int OpenLockFile(const std::string& path)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (IsNotRegular(path.c_str(), false)) {
            SetAside(path);
        }
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == ELOOP || errno == EISDIR) {
                continue;
            }
            return -1;
        }
        struct stat status { };
        if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
            return fd;
        }
        close(fd);
    }
    return -1;
}

// The exclusive lock on the hive's lock file for the lifetime of the object.
class HiveLock {
public:
    explicit HiveLock(const std::string& hivePath) : m_file(OpenLockFile(hivePath + ".lock"))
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

bool WriteAll(int fd, std::vector<std::string_view> pieces)
{
    std::size_t next = 0;
    while (next < pieces.size()) {
        iovec batch[IOV_MAX];
        int count = 0;
        for (std::size_t i = next; i < pieces.size() && count < IOV_MAX; ++i) {
            batch[count++] = iovec{const_cast<char*>(pieces[i].data()), pieces[i].size()};
        }
        ssize_t written = writev(fd, batch, count);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // Drop what was written, including a piece written in part.
        while (next < pieces.size() && static_cast<std::size_t>(written) >= pieces[next].size()) {
            written -= static_cast<ssize_t>(pieces[next].size());
            ++next;
        }
        if (next < pieces.size()) {
            pieces[next].remove_prefix(static_cast<std::size_t>(written));
        }
    }
    return true;
}

// Room for `size` bytes, not filled first. A large one is asked for in huge pages where the
// system offers them: a settings file of many megabytes is otherwise touched into memory one
// small page at a time.
std::shared_ptr<char[]> NewBuffer(std::size_t size)
{
    constexpr std::size_t kLarge = 4 << 20;
    if (size >= kLarge) {
        void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory != MAP_FAILED) {
            madvise(memory, size, MADV_HUGEPAGE);
            return std::shared_ptr<char[]>(static_cast<char*>(memory), [size](char* bytes) { munmap(bytes, size); });
        }
    }
    return std::shared_ptr<char[]>(new char[size]);
}

// Removes a half-written file without losing the errno that says why writing failed.
void RemoveKeepingCause(const std::string& path)
{
    const int cause = errno;
    unlink(path.c_str());
    errno = cause;
}

std::int64_t Nanoseconds(const timespec& time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// File times may lag the clock by a tick and come from another machine's clock on a network
// folder; a change this long before the read cannot be confused with a later one.
constexpr std::int64_t kSettledNs = 2'000'000'000;
// A local file system takes its times from this clock, at most a tick behind it.
constexpr std::int64_t kLocalSettledNs = 100'000'000;

std::int64_t NowNs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

struct WorkCounters {
    std::atomic<std::uint64_t> bytesScanned{0};
    std::atomic<std::uint64_t> bytesWritten{0};
    std::atomic<std::uint64_t> hivesCopied{0};
};

WorkCounters g_work;

} // namespace

RegistryStore::Work RegistryStore::WorkDone()
{
    return Work{g_work.bytesScanned.load(), RegistryFileFormat::BytesOfValuesRead(), g_work.bytesWritten.load(),
                g_work.hivesCopied.load()};
}

RegistryStore::FileStamp RegistryStore::StampOf(const struct stat& status)
{
    return FileStamp{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
                     static_cast<std::int64_t>(status.st_size), Nanoseconds(status.st_mtim),
                     Nanoseconds(status.st_ctim)};
}

std::int64_t RegistryStore::SettledBefore(int fd, const FileStamp& stamp, std::int64_t startNs)
{
    // File systems that keep their own times from this machine's clock. One whose times of
    // this file are whole seconds may keep no finer times, and two changes within a second
    // would look alike.
    constexpr long kLocalTypes[] = {0xEF53 /* ext2-4 */,    0x58465342 /* xfs */,     0x9123683E /* btrfs */,
                                    0x01021994 /* tmpfs */, 0x794C7630 /* overlay */, 0xF2F52010 /* f2fs */};
    constexpr std::int64_t kSecondNs = 1'000'000'000;
    struct statfs system { };
    const bool local = fstatfs(fd, &system) == 0 &&
        std::find(std::begin(kLocalTypes), std::end(kLocalTypes), static_cast<long>(system.f_type)) !=
            std::end(kLocalTypes);
    const bool fineTimes = stamp.modifiedNs % kSecondNs != 0 || stamp.changedNs % kSecondNs != 0;
    return startNs - (local && fineTimes ? kLocalSettledNs : kSettledNs);
}

RegistryStore::RegistryStore(std::string filePath) : m_filePath(std::move(filePath)) { }

RegistryStore::~RegistryStore()
{
    if (m_writtenFile >= 0) {
        close(m_writtenFile);
    }
}

RegistryStore::FileState RegistryStore::ReadFile(FileText& text, FileStamp& stamp) const
{
    // Taken before opening: a change after it cannot be in the bytes read.
    const std::int64_t startNs = NowNs();
    // Looked at before opening, and opened without waiting: opening a FIFO for reading waits
    // for a writer, and a device answers without end.
    if (IsNotRegular(m_filePath.c_str(), true)) {
        return FileState::NotAFile;
    }
    FileDescriptor file(open(m_filePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file) {
        return errno == ENOENT ? FileState::Missing : FileState::Unreadable;
    }
    struct stat status { };
    if (fstat(file.Get(), &status) != 0) {
        return FileState::Unreadable;
    }
    if (!S_ISREG(status.st_mode) || status.st_size > kLargestFile) {
        return FileState::NotAFile;
    }
    stamp = StampOf(status);
    const std::int64_t settledBeforeNs = SettledBefore(file.Get(), stamp, startNs);
    // Sized from the file, with one byte to spare so that the end shows without another read,
    // and not filled first: a settings file may be many megabytes.
    std::size_t capacity = static_cast<std::size_t>(std::max<off_t>(status.st_size, 0)) + 1;
    std::shared_ptr<char[]> buffer = NewBuffer(capacity);
    std::size_t used = 0;
    while (true) {
        if (used == capacity) {
            // The file grew while being read; a writer replaces it rather than growing it, so
            // this is someone else's doing and rare. One that keeps growing is no settings file.
            if (capacity > static_cast<std::size_t>(kLargestFile)) {
                return FileState::NotAFile;
            }
            const std::size_t larger = std::min<std::size_t>(capacity * 2, static_cast<std::size_t>(kLargestFile) + 1);
            std::shared_ptr<char[]> grown = NewBuffer(larger);
            std::memcpy(grown.get(), buffer.get(), used);
            buffer = std::move(grown);
            capacity = larger;
        }
        const ssize_t count = read(file.Get(), buffer.get() + used, capacity - used);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return FileState::Unreadable;
        }
        if (count == 0) {
            text = FileText{std::shared_ptr<const char[]>(std::move(buffer)), used, settledBeforeNs};
            return FileState::Read;
        }
        used += static_cast<std::size_t>(count);
    }
}

std::shared_ptr<const RegistryHive> RegistryStore::ParseCached(FileText&& text, const FileStamp& stamp)
{
    const std::int64_t settledBeforeNs = text.settledBeforeNs;
    if (!m_cacheValid || !m_cachedText.bytes || text.View() != m_cachedText.View()) {
        g_work.bytesScanned += text.size;
        const std::size_t size = text.size;
        auto parsed = RegistryFileFormat::Parse(text.bytes, size);
        if (!parsed) {
            return nullptr;
        }
        m_cachedText = std::move(text);
        m_cachedHive = std::make_shared<RegistryHive>(std::move(*parsed));
        m_cacheValid = true;
    }
    m_cachedStamp = stamp;
    m_stampSettled = stamp.changedNs < settledBeforeNs && stamp.modifiedNs < settledBeforeNs;
    ReleaseWrittenFile();
    return m_cachedHive;
}

std::shared_ptr<const RegistryHive> RegistryStore::UnchangedCache() const
{
    if (!m_cacheValid || !m_stampSettled) {
        return nullptr;
    }
    struct stat status { };
    if (stat(m_filePath.c_str(), &status) != 0 || StampOf(status) != m_cachedStamp) {
        return nullptr;
    }
    return m_cachedHive;
}

std::shared_ptr<const RegistryHive> RegistryStore::Read()
{
    std::lock_guard guard(m_mutex);
    if (auto hive = UnchangedCache()) {
        return hive;
    }
    FileText text;
    FileStamp stamp;
    switch (ReadFile(text, stamp)) {
    case FileState::Missing:
    case FileState::Unreadable:
        // Nothing to read, or not ours to move aside (permissions, I/O): read on with defaults.
        return std::make_shared<const RegistryHive>();
    case FileState::NotAFile:
        break;
    case FileState::Read:
        if (auto hive = ParseCached(std::move(text), stamp)) {
            return hive;
        }
        break;
    }
    // Damaged, or no file at all: look again under the lock, since a writer may have just
    // replaced it.
    HiveLock lock(m_filePath);
    if (lock.Locked()) {
        const FileState state = ReadFile(text, stamp);
        if (state == FileState::Read) {
            if (auto hive = ParseCached(std::move(text), stamp)) {
                return hive;
            }
        }
        if (state == FileState::Read || state == FileState::NotAFile) {
            KeepDamagedFile();
        }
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
    FileText text;
    FileStamp stamp;
    std::shared_ptr<const RegistryHive> current = UnchangedCache();
    if (!current) {
        switch (ReadFile(text, stamp)) {
        case FileState::Missing:
            break;
        case FileState::Unreadable:
            // Writing over a file we cannot read would lose whatever it holds.
            return ERROR_CANTWRITE;
        case FileState::NotAFile:
            KeepDamagedFile();
            break;
        case FileState::Read:
            current = ParseCached(std::move(text), stamp);
            if (!current) {
                KeepDamagedFile();
            }
            break;
        }
    }
    RegistryHive hive;
    // A hive nobody else holds is taken from the cache rather than copied: a large settings
    // file would be copied whole for every change.
    const bool taken = current && current.use_count() == 2;
    if (taken) {
        current.reset();
        hive = std::move(*m_cachedHive);
        m_cacheValid = false;
    } else if (current) {
        ++g_work.hivesCopied;
        hive = *current;
    }
    bool modified = false;
    const LONG error = change(hive, modified);
    if (error == ERROR_SUCCESS && !modified) {
        if (taken) {
            *m_cachedHive = std::move(hive);
            m_cacheValid = true;
        }
        return ERROR_SUCCESS;
    }
    if (error != ERROR_SUCCESS) {
        // A refused change may have touched the hive; the next read parses the file again.
        if (taken) {
            m_cachedHive.reset();
            m_stampSettled = false;
        }
        return error;
    }
    if (!WriteAndReplace(std::move(hive))) {
        return ERROR_CANTWRITE;
    }
    return ERROR_SUCCESS;
}

bool RegistryStore::WriteAndReplace(RegistryHive&& hive)
{
    // Written straight from the pieces: the lines of keys never built stay in the text the
    // hive was read from rather than being copied into one more buffer.
    const RegistryFileFormat::Text text = RegistryFileFormat::Compose(hive);
    const std::string temporary = m_filePath + ".tmp";
    // A fresh file of our own: under the lock, whatever is left at the name is a killed
    // writer's, or something opening would block on (a FIFO), and goes.
    if (unlink(temporary.c_str()) != 0 && errno != ENOENT) {
        SetAside(temporary);
    }
    FileDescriptor file(open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file || !WriteAll(file.Get(), text.Pieces()) || fsync(file.Get()) != 0) {
        RemoveKeepingCause(temporary);
        return false;
    }
    g_work.bytesWritten += text.Size();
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
    FileDescriptor folder(open(ContainingFolder(m_filePath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder) {
        fsync(folder.Get());
    }
    // The hive still points into the text it was read from, which no longer is the file's.
    m_cachedText = FileText{};
    m_cachedHive = std::make_shared<RegistryHive>(std::move(hive));
    m_cacheValid = true;
    // The file now in place is ours, and kept open so that no later file gets its inode: a
    // stamp equal to this one is this file.
    struct stat status { };
    m_stampSettled = fstat(file.Get(), &status) == 0;
    m_cachedStamp = StampOf(status);
    ReleaseWrittenFile();
    m_writtenFile = file.Release();
    return true;
}

void RegistryStore::ReleaseWrittenFile()
{
    if (m_writtenFile >= 0) {
        close(m_writtenFile);
        m_writtenFile = -1;
    }
}

void RegistryStore::KeepDamagedFile()
{
    if (std::string backup = SetAside(m_filePath); !backup.empty()) {
        m_lastBackup = std::move(backup);
    }
    m_cacheValid = false;
    m_stampSettled = false;
}

bool RegistryStore::EnsureFolder() const
{
    std::error_code error;
    const std::filesystem::path folder = ContainingFolder(m_filePath);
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
