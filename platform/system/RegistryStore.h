// RegistryStore: one hive file on disk, read and changed safely by several threads and
// processes at once.
//
// Reading takes no lock: writers replace the file by rename, so a reader always sees a whole
// file. The parsed hive is cached and parsed again only when the file's bytes changed.
// Every change takes an exclusive lock (flock on "<file>.lock" beside the hive), re-reads the
// file, applies its one change, writes "<file>.tmp", flushes it, renames it over the hive and
// flushes the folder; so no change of another process is lost, and a killed writer leaves the
// old or the new file. A file that does not parse is renamed aside to
// "<file>.damaged-<YYYYmmdd-HHMMSS>" (under the lock) and the store goes on from an empty hive.
// Thread-safe.
#pragma once

#include "platform/system/RegistryHive.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

class RegistryStore {
public:
    explicit RegistryStore(std::string filePath);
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

private:
    enum class FileState { Missing, Read, Unreadable };
    // Reads the file's bytes; caller holds m_mutex.
    FileState ReadFile(std::string& text) const;
    // Parses `text` through the cache; nullptr when damaged. Caller holds m_mutex.
    std::shared_ptr<const RegistryHive> ParseCached(const std::string& text);
    // Renames a damaged file aside; caller holds m_mutex and the file lock.
    void KeepDamagedFile();
    bool WriteAndReplace(const RegistryHive& hive);
    bool EnsureFolder() const;

    std::string m_filePath;
    mutable std::mutex m_mutex;
    std::string m_cachedText;
    bool m_cacheValid = false;
    std::shared_ptr<const RegistryHive> m_cachedHive;
    std::string m_lastBackup;
};
