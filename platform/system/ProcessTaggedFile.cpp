/*
 * Creates files named after the process and keeps each live path in a fixed table that
 * RemoveAllNow can walk from a signal handler without locks. The object returns its slot through
 * Forget. RemoveLeftovers works apart from the table: it lists a folder and removes files whose
 * process no longer runs.
 */
#include "platform/system/ProcessTaggedFile.h"

#include "platform/system/FileApi.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>

namespace {

// The live files' paths, where a signal handler can read them without locks or allocation.
// A slot is claimed (`used`), filled, then published (`ready`); a handler reads only published ones.
struct Slot {
    std::atomic<bool> used{false};
    std::atomic<bool> ready{false};
    char path[MAX_PATH] = {};
};
constexpr std::size_t kSlots = 16;
std::array<Slot, kSlots> g_slots;
static_assert(std::atomic<bool>::is_always_lock_free, "read from a signal handler");

std::atomic<unsigned> g_serial{0};

// The compare-exchange lets only one thread claim a slot. `ready` is set after the copy, so a
// handler never reads a half-written path. Returns -1 when all slots are taken.
int Publish(const std::string& path)
{
    for (std::size_t i = 0; i < kSlots; ++i) {
        bool expected = false;
        if (g_slots[i].used.compare_exchange_strong(expected, true)) {
            std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
            g_slots[i].ready.store(true);
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The process id in "<pid>" or "<pid>-<serial>", or 0 when `text` is neither.
pid_t TaggedProcess(std::string_view text)
{
    const char* end = text.data() + text.size();
    long pid = 0;
    auto [next, error] = std::from_chars(text.data(), end, pid);
    // from_chars into a signed long accepts a minus sign, so "-5" parses but fails the pid test.
    // "1234" and "1234-7" give 1234, while "1234-" and "12a" give 0.
    if (error != std::errc() || pid <= 0 || next == text.data()) {
        return 0;
    }
    if (next != end) {
        if (*next != '-') {
            return 0;
        }
        unsigned serial = 0;
        const char* digits = next + 1;
        auto [last, serialError] = std::from_chars(digits, end, serial);
        if (serialError != std::errc() || last != end || digits == end) {
            return 0;
        }
    }
    return static_cast<pid_t>(pid);
}

// Only ESRCH counts as gone, and this process never does, so a file whose process may still run is
// kept.
bool ProcessGone(pid_t pid)
{
    // EPERM: it runs, under another user.
    return pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH;
}

} // namespace

std::unique_ptr<ProcessTaggedFile> ProcessTaggedFile::Create(const std::string& folder, const std::string& prefix,
                                                             const std::string& suffix, unsigned mode, int* error)
{
    // With folder "/t", prefix "p" and process 42, the base is "/t/p42-"; the serial and the
    // suffix follow it.
    const std::string base =
        (folder.empty() || folder.back() != '/' ? folder + '/' : folder) + prefix + std::to_string(getpid()) + '-';
    // A name in use (a file left by an earlier process of the same id, or planted) is passed
    // over; so many in use means something is wrong there.
    constexpr int kTries = 100;
    for (int i = 0; i < kTries; ++i) {
        std::string path = base;
        // The serial is shared by every Create in the process, so two threads never try the same
        // name.
        path += std::to_string(g_serial++);
        path += suffix;
        if (!FitsPathLimit(path)) {
            *error = ENAMETOOLONG;
            return nullptr;
        }
        const int fd =
            open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
        if (fd < 0) {
            // ELOOP comes from O_NOFOLLOW when the name is a symbolic link; like an existing file,
            // it is passed over for the next serial.
            if (errno == EEXIST || errno == ELOOP) {
                continue;
            }
            *error = errno;
            return nullptr;
        }
        close(fd);
        *error = 0;
        return std::unique_ptr<ProcessTaggedFile>(new ProcessTaggedFile(path, Publish(path)));
    }
    *error = EEXIST;
    return nullptr;
}

ProcessTaggedFile::~ProcessTaggedFile()
{
    Forget();
    if (!m_released) {
        unlink(m_path.c_str());
    }
}

void ProcessTaggedFile::Release()
{
    m_released = true;
    Forget();
}

void ProcessTaggedFile::Forget()
{
    if (m_slot >= 0) {
        // `ready` drops first, so RemoveAllNow stops reading the path before Publish can claim the
        // slot again.
        g_slots[m_slot].ready.store(false);
        g_slots[m_slot].used.store(false);
        m_slot = -1;
    }
}

void ProcessTaggedFile::RemoveAllNow()
{
    for (Slot& slot : g_slots) {
        if (slot.ready.load()) {
            unlink(slot.path);
        }
    }
}

void ProcessTaggedFile::RemoveLeftovers(const std::string& folder, const std::string& prefix, const std::string& suffix)
{
    DIR* listing = opendir(folder.c_str());
    if (!listing) {
        return;
    }
    const int folderFd = dirfd(listing);
    while (const dirent* entry = readdir(listing)) {
        const std::string_view name = entry->d_name;
        // The name must be longer than the prefix and suffix together, so the part between them is
        // never empty.
        if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) {
            continue;
        }
        // With prefix "p" and suffix ".tmp", the name "p42-7.tmp" yields "42-7".
        const pid_t pid = TaggedProcess(name.substr(prefix.size(), name.size() - prefix.size() - suffix.size()));
        if (pid == 0 || !ProcessGone(pid)) {
            continue;
        }
        struct stat info { };
        // AT_SYMLINK_NOFOLLOW looks at the entry itself, so links, folders and other users' files
        // are left alone.
        if (fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != getuid()) {
            continue;
        }
        // The file is removed relative to the listed folder's descriptor, so the name is resolved
        // in that same folder.
        unlinkat(folderFd, entry->d_name, 0);
    }
    closedir(listing);
}
