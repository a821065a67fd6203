/*
 * Keeps a process-wide map from each path to the identity it had when noted, guarded by one mutex.
 * Note records that identity, or forgets the path when it cannot be looked at. Unchanged compares
 * the kept identity with a fresh one.
 */
#include "platform/media/decode/MeasuredFiles.h"

#include "platform/media/decode/FileIdentity.h"

#include <mutex>
#include <unordered_map>

namespace {

struct Table {
    std::mutex lock;
    std::unordered_map<std::string, FileIdentity> files;
};

Table& Measured()
{
    static Table table;
    return table;
}

} // namespace

void MeasuredFiles::Note(const std::string& path)
{
    const std::optional<FileIdentity> now = FileIdentityOf(path);
    Table& table = Measured();
    const std::lock_guard guard(table.lock);
    if (now) {
        table.files.insert_or_assign(path, *now);
    } else {
        table.files.erase(path);
    }
}

bool MeasuredFiles::Unchanged(const std::string& path)
{
    Table& table = Measured();
    std::optional<FileIdentity> measured;
    {
        const std::lock_guard guard(table.lock);
        if (const auto found = table.files.find(path); found != table.files.end()) {
            measured = found->second;
        }
    }
    // A path never noted counts as unchanged, and the fresh stat runs outside the lock.
    return !measured || FileIdentityOf(path) == measured;
}
