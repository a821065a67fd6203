// RegistryStore: one hive file on disk, read and changed safely by several threads and
// processes at once.
//
// Reading takes no lock: writers replace the file by rename, so a reader always sees a whole
// file. The parsed hive is cached and parsed again only when the file's bytes changed; a key's
// values are built only when asked for (RegistryHive). A file whose identity (device, inode,
// size, modification and change times) is as cached is not read again when
//  - its change time lies clearly before the moment reading began: any later change, in place
//    or by a new file, gets a later change time. "Clearly" is two seconds, as file times may
//    lag the clock by a tick or come from another machine's clock; on a local file system
//    that keeps times below the second it is a tenth of a second;
//  - or this store wrote it: the store keeps that file open, so its inode cannot pass to
//    another file, and writers here never change a file in place.
// So a large settings file costs one stat a read.
// Every change takes an exclusive lock (flock on "<file>.lock" beside the hive), re-reads the
// file, applies its one change, writes "<file>.tmp", flushes it, renames it over the hive and
// flushes the folder; so no change of another process is lost, and a killed writer leaves the
// old or the new file. A file that does not parse, or is no regular file (a FIFO, a device, a
// folder or a link to one, never opened so as to wait on it) is renamed aside to
// "<file>.damaged-<YYYYmmdd-HHMMSS>" (under the lock) and the store goes on from an empty hive;
// so is anything but a regular file at the lock's place.
// Thread-safe.
#pragma once

#include "platform/system/RegistryHive.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

class RegistryStore {
public:
    explicit RegistryStore(std::string filePath);
    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    const std::string& FilePath() const { return m_filePath; }

    // The hive as the file holds it now (empty when there is no file or it was damaged).
    std::shared_ptr<const RegistryHive> Read();

    // Applies one change under the lock. `change` edits the freshly read hive and returns
    // ERROR_SUCCESS to keep it (the file is written only when `modified` was set) or an error
    // to drop it. Returns the change's error, or ERROR_CANTWRITE when the file could not be
    // written (then the old file stays and errno holds the system's cause).
    using Change = std::function<LONG(RegistryHive& hive, bool& modified)>;
    LONG Modify(const Change& change);

    // The backup a damaged file was last renamed to by this store, or empty.
    std::string LastDamagedBackup() const;

    // What the stores of this process have done so far, for tests and benchmarks that check
    // the work a call costs rather than its time.
    struct Work {
        std::uint64_t bytesScanned = 0; // whole files read and checked
        std::uint64_t bytesParsed = 0;  // of those, the lines built into values
        std::uint64_t bytesWritten = 0;
        std::uint64_t hivesCopied = 0;
    };
    static Work WorkDone();

private:
    // NotAFile: a FIFO, a device, a folder or a link to one, or more than any settings file
    // holds; set aside as a damaged file is.
    enum class FileState { Missing, Read, Unreadable, NotAFile };
    // No settings file of this program comes near it (a large one holds some megabytes); the
    // most a read takes in.
    static constexpr std::int64_t kLargestFile = std::int64_t{256} << 20;
    struct FileStamp {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = -1;
        std::int64_t modifiedNs = 0;
        std::int64_t changedNs = 0;
        friend bool operator==(const FileStamp&, const FileStamp&) = default;
    };
    struct FileText {
        std::shared_ptr<const char[]> bytes;
        std::size_t size = 0;
        // A change stamped before this came before the bytes were read.
        std::int64_t settledBeforeNs = 0;
        std::string_view View() const { return {bytes.get(), size}; }
    };
    // Reads the file's bytes and their stamp; caller holds m_mutex.
    FileState ReadFile(FileText& text, FileStamp& stamp) const;
    // Parses `text` through the cache, which keeps it; nullptr when damaged. Caller holds m_mutex.
    std::shared_ptr<const RegistryHive> ParseCached(FileText&& text, const FileStamp& stamp);
    static FileStamp StampOf(const struct stat& status);
    // The moment before which a change of the open file `fd` with this stamp is known to
    // have come before `startNs`.
    static std::int64_t SettledBefore(int fd, const FileStamp& stamp, std::int64_t startNs);
    // The cached hive when the file is known unchanged without reading it; caller holds m_mutex.
    std::shared_ptr<const RegistryHive> UnchangedCache() const;
    // Renames a damaged file aside; caller holds m_mutex and the file lock.
    void KeepDamagedFile();
    // Takes the hive, which becomes the cache once the file is replaced.
    bool WriteAndReplace(RegistryHive&& hive);
    bool EnsureFolder() const;
    void ReleaseWrittenFile();

    std::string m_filePath;
    mutable std::mutex m_mutex;
    // The bytes m_cachedHive was parsed from; empty once it has been changed and written.
    FileText m_cachedText;
    bool m_cacheValid = false;
    // Handed out as const; Modify may take it over when nobody else holds it.
    std::shared_ptr<RegistryHive> m_cachedHive;
    FileStamp m_cachedStamp;
    // Whether m_cachedStamp alone proves the file unchanged (see above).
    bool m_stampSettled = false;
    // The file this store wrote last, kept open while it is the cached one; or -1.
    int m_writtenFile = -1;
    std::string m_lastBackup;
};
