// The file-properties object of an ASF (.wma) file as the tests read and rewrite it: where it
// starts and where its fields lie. Header only; any thread.
#pragma once

#include <cstddef>
#include <string>

namespace AsfFileProperties {

// After the object's id and size, the file id and the file size: 100 ns units since 1601.
inline constexpr std::size_t kCreationDate = 16 + 8 + 16 + 8;
// After the creation date and the packet count: then the send duration, both in 100 ns.
inline constexpr std::size_t kPlayDuration = kCreationDate + 8 + 8;
inline constexpr std::size_t kSendDuration = kPlayDuration + 8;

// Where the object starts in a file's bytes, or std::string::npos.
inline std::size_t Find(const std::string& data)
{
    const std::string id("\xa1\xdc\xab\x8c\x47\xa9\xcf\x11\x8e\xe4\x00\xc0\x0c\x20\x53\x65", 16);
    const std::size_t at = data.find(id);
    return at != std::string::npos && at + kSendDuration + 8 <= data.size() ? at : std::string::npos;
}

} // namespace AsfFileProperties
