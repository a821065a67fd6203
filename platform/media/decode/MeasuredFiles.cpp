#include "platform/media/decode/MeasuredFiles.h"

#include <sys/stat.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace {

struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified = 0; // nanoseconds
    bool operator==(const Identity&) const = default;
};

std::optional<Identity> IdentityOf(const std::string& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return Identity{status.st_dev, status.st_ino, status.st_size,
                    static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
}

struct Table {
    std::mutex lock;
    std::unordered_map<std::string, Identity> files;
};

Table& Measured()
{
    static Table table;
    return table;
}

} // namespace

void MeasuredFiles::Note(const std::string& path)
{
    const std::optional<Identity> now = IdentityOf(path);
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
    std::optional<Identity> measured;
    {
        const std::lock_guard guard(table.lock);
        if (const auto found = table.files.find(path); found != table.files.end()) {
            measured = found->second;
        }
    }
    return !measured || IdentityOf(path) == measured;
}
