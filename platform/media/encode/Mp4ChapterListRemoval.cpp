/*
 * Removes a finished MP4 file's Nero chapter list in place by walking the box tree moov, then
 * udta, then chpl with FindBox, each search confined to its parent box's payload. Only the four
 * type bytes of the chpl box are overwritten with "free", so every size and offset in the file
 * stays as it was. FindBox reads each box header with pread, handles the 64-bit and run-to-end
 * size forms, and gives up on a header that overruns its parent. A missing box at any level leaves
 * the file untouched and returns S_OK.
 */
#include "platform/media/encode/Mp4ChapterListRemoval.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>

namespace {

struct Box {
    std::uint64_t start = 0;
    std::uint64_t size = 0;   // the whole box, header included
    std::uint64_t header = 0; // 8, or 16 with a 64-bit size
    std::array<char, 4> type{};
};

// Reads `count` bytes with the most significant first: 00 00 01 0C gives 268.
std::uint64_t BigEndian(const unsigned char* bytes, int count)
{
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

// The box of `type` among the boxes from `start` to `end`, if there is one.
std::optional<Box> FindBox(int file, std::uint64_t start, std::uint64_t end, const char* type)
{
    while (start + 8 <= end) {
        unsigned char head[16];
        if (pread(file, head, sizeof head, static_cast<off_t>(start)) < 8) {
            return std::nullopt;
        }
        Box box;
        box.start = start;
        box.header = 8;
        box.size = BigEndian(head, 4);
        std::memcpy(box.type.data(), head + 4, 4);
        // A size of 1 means the real size follows the type as 64 bits, so the header is 16 bytes;
        // a size of 0 means the box runs to the end of its parent.
        if (box.size == 1) {
            box.size = BigEndian(head + 8, 8);
            box.header = 16;
        } else if (box.size == 0) {
            box.size = end - start;
        }
        // A size smaller than its own header, or one past the parent's end, ends the search rather
        // than stepping by zero or reading outside the parent.
        if (box.size < box.header || box.size > end - start) {
            return std::nullopt;
        }
        if (std::memcmp(box.type.data(), type, 4) == 0) {
            return box;
        }
        start += box.size;
    }
    return std::nullopt;
}

} // namespace

HRESULT Mp4ChapterListRemoval::Apply(const std::string& path)
{
    const int file = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (file < 0) {
        return HRESULT_FROM_WIN32(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
    }
    struct stat status { };
    HRESULT result = S_OK;
    if (fstat(file, &status) != 0) {
        result = E_FAIL;
    } else if (const auto movie = FindBox(file, 0, static_cast<std::uint64_t>(status.st_size), "moov")) {
        const auto data = FindBox(file, movie->start + movie->header, movie->start + movie->size, "udta");
        const auto list =
            data ? FindBox(file, data->start + data->header, data->start + data->size, "chpl") : std::nullopt;
        // Offset 4 skips the 32-bit size field, so only the type changes and the box's size, a
        // 16-byte header's included, is kept.
        if (list && pwrite(file, "free", 4, static_cast<off_t>(list->start + 4)) != 4) {
            result = HRESULT_FROM_WIN32(errno == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
        }
    }
    // A close error is reported only when nothing failed before it, so the first error is the one
    // returned.
    if (close(file) != 0 && SUCCEEDED(result)) {
        result = HRESULT_FROM_WIN32(ERROR_WRITE_FAULT);
    }
    return result;
}
