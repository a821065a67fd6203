/*
 * Converts GUIDs to and from braced hexadecimal text. Parsing reads hex digit pairs and packs them
 * into the fields most significant byte first.
 */
#include "platform/com/Guid.h"

#include <cctype>
#include <cstdio>

std::string GuidToString(const GUID& guid)
{
    char text[40];
    // The 38 characters plus the terminator fit the 40-byte buffer.
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.Data1, guid.Data2,
                  guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
                  guid.Data4[6], guid.Data4[7]);
    return text;
}

std::optional<GUID> GuidFromString(std::string_view text)
{
    // Braces are stripped only as a pair; a single brace leaves a length that the next check
    // rejects.
    if (text.size() == 38 && text.front() == '{' && text.back() == '}') {
        text = text.substr(1, 36);
    }
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') {
        return std::nullopt;
    }
    std::uint8_t bytes[16];
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '-') {
            continue;
        }
        // Each hex pair forms one byte; a pair broken by a dash or by a non-hex character fails
        // the parse.
        if (i + 1 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i])) ||
            !std::isxdigit(static_cast<unsigned char>(text[i + 1]))) {
            return std::nullopt;
        }
        auto nibble = [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::toupper(c) - 'A' + 10);
        };
        bytes[count++] = static_cast<std::uint8_t>(nibble(text[i]) * 16 + nibble(text[i + 1]));
        ++i;
    }
    if (count != 16) {
        return std::nullopt;
    }
    GUID guid;
    // Each field is read most significant byte first: "3C78B8E2" gives bytes 3C 78 B8 E2 and Data1
    // 0x3C78B8E2.
    guid.Data1 =
        (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) | bytes[3];
    guid.Data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
    guid.Data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
    for (int i = 0; i < 8; ++i) {
        guid.Data4[i] = bytes[8 + i];
    }
    return guid;
}
