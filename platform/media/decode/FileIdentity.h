// FileIdentity: which file a path names at one moment (device, inode, size, modification
// time), so a reader can tell later whether it still reads the file it measured or opened.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified = 0; // nanoseconds

    // The same content as far as its size and modification time tell, wherever it lives.
    bool SameContent(const FileIdentity& other) const { return size == other.size && modified == other.modified; }
    bool operator==(const FileIdentity&) const = default;
};

// What `path` names now, or nothing when it cannot be looked at.
std::optional<FileIdentity> FileIdentityOf(const std::string& path);
