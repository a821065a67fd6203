#include "platform/system/RegistryFileFormat.h"

#include "platform/system/Registry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

void AppendHexBytes(std::string& text, const std::vector<BYTE>& bytes)
{
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) {
            text += ',';
        }
        text += kHexDigits[bytes[i] >> 4];
        text += kHexDigits[bytes[i] & 0xF];
    }
}

bool NeedsEscape(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return c == '\\' || c == '"' || byte < 0x20 || byte == 0x7F;
}

void AppendQuoted(std::string& quoted, std::string_view text)
{
    quoted += '"';
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!NeedsEscape(c)) {
            continue;
        }
        // Plain runs are copied whole: values may be long.
        quoted.append(text.substr(start, i - start));
        start = i + 1;
        switch (c) {
        case '\\':
            quoted += "\\\\";
            break;
        case '"':
            quoted += "\\\"";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default: {
            const auto byte = static_cast<unsigned char>(c);
            quoted += "\\x";
            quoted += kHexDigits[byte >> 4];
            quoted += kHexDigits[byte & 0xF];
        }
        }
    }
    quoted.append(text.substr(start));
    quoted += '"';
}

// Room for the hive's text, so that a large file is built without growing it again and again.
std::size_t EstimatedSize(const RegistryHive& hive)
{
    std::size_t size = 64;
    for (const RegistryKey* key : hive.Keys()) {
        size += key->path.size() + 32;
        for (const auto& value : key->values) {
            size += value.name.size() + 24;
            size += value.type == REG_SZ ? value.data.size() : value.data.size() * 3;
        }
    }
    return size;
}

// The position of `c` in `text` from `start` on, or npos.
std::size_t NextOf(std::string_view text, char c, std::size_t start)
{
    const void* found = std::memchr(text.data() + start, c, text.size() - start);
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) : std::string_view::npos;
}

// Appends the quoted string at the front of `line` to `text` (a string or bytes); advances
// `line` past the closing quote. False when the string is damaged.
template <typename Text>
bool ReadQuotedInto(std::string_view& line, Text& text)
{
    using Unit = typename Text::value_type;
    if (line.empty() || line.front() != '"') {
        return false;
    }
    // Plain runs are taken whole: values may be long. The next quote and the next backslash
    // are each looked for once and kept until passed, so a value of many escapes is no slower.
    std::size_t quote = 0;
    std::size_t backslash = 0;
    std::size_t i = 1;
    while (i < line.size()) {
        if (quote < i) {
            quote = NextOf(line, '"', i);
        }
        if (backslash < i) {
            backslash = NextOf(line, '\\', i);
        }
        const std::size_t special = std::min(quote, backslash);
        if (special == std::string_view::npos) {
            return false;
        }
        text.insert(text.end(), line.begin() + static_cast<std::ptrdiff_t>(i),
                    line.begin() + static_cast<std::ptrdiff_t>(special));
        i = special;
        if (line[i] == '"') {
            line.remove_prefix(i + 1);
            return true;
        }
        if (i + 1 >= line.size()) {
            return false;
        }
        const char escaped = line[i + 1];
        switch (escaped) {
        case '\\':
        case '"':
            text.push_back(static_cast<Unit>(escaped));
            i += 2;
            break;
        case 'n':
            text.push_back(static_cast<Unit>('\n'));
            i += 2;
            break;
        case 'r':
            text.push_back(static_cast<Unit>('\r'));
            i += 2;
            break;
        case 't':
            text.push_back(static_cast<Unit>('\t'));
            i += 2;
            break;
        case 'x': {
            if (i + 3 >= line.size() || HexValue(line[i + 2]) < 0 || HexValue(line[i + 3]) < 0) {
                return false;
            }
            text.push_back(static_cast<Unit>(HexValue(line[i + 2]) * 16 + HexValue(line[i + 3])));
            i += 4;
            break;
        }
        default:
            return false;
        }
    }
    return false;
}

std::optional<std::vector<BYTE>> ReadHexBytes(std::string_view text)
{
    std::vector<BYTE> bytes;
    if (text.empty()) {
        return bytes;
    }
    std::size_t i = 0;
    while (true) {
        if (i + 2 > text.size() || HexValue(text[i]) < 0 || HexValue(text[i + 1]) < 0) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<BYTE>(HexValue(text[i]) * 16 + HexValue(text[i + 1])));
        i += 2;
        if (i == text.size()) {
            return bytes;
        }
        if (text[i] != ',') {
            return std::nullopt;
        }
        ++i;
    }
}

std::optional<DWORD> ReadHexNumber(std::string_view text, std::size_t maxDigits)
{
    if (text.empty() || text.size() > maxDigits) {
        return std::nullopt;
    }
    DWORD number = 0;
    for (char c : text) {
        const int digit = HexValue(c);
        if (digit < 0) {
            return std::nullopt;
        }
        number = number * 16 + static_cast<DWORD>(digit);
    }
    return number;
}

std::string_view TrimEnd(std::string_view line)
{
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    return line;
}

std::optional<RegistryValue> ParseValueLine(std::string_view line)
{
    RegistryValue value;
    if (line.front() == '@') {
        line.remove_prefix(1);
    } else {
        if (!ReadQuotedInto(line, value.name)) {
            return std::nullopt;
        }
    }
    if (line.empty() || line.front() != '=') {
        return std::nullopt;
    }
    line.remove_prefix(1);
    if (!line.empty() && line.front() == '"') {
        if (!ReadQuotedInto(line, value.data) || !line.empty()) {
            return std::nullopt;
        }
        value.type = REG_SZ;
        return value;
    }
    if (line.starts_with("dword:")) {
        line.remove_prefix(6);
        auto number = ReadHexNumber(line, 8);
        if (!number || line.size() != 8) {
            return std::nullopt;
        }
        value.type = REG_DWORD;
        for (int shift = 0; shift < 32; shift += 8) {
            value.data.push_back(static_cast<BYTE>(*number >> shift));
        }
        return value;
    }
    if (line.starts_with("hex:")) {
        auto bytes = ReadHexBytes(line.substr(4));
        if (!bytes) {
            return std::nullopt;
        }
        value.type = REG_BINARY;
        value.data = std::move(*bytes);
        return value;
    }
    if (line.starts_with("hex(")) {
        const auto close = line.find("):");
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        auto type = ReadHexNumber(line.substr(4, close - 4), 8);
        auto bytes = ReadHexBytes(line.substr(close + 2));
        if (!type || !bytes) {
            return std::nullopt;
        }
        value.type = *type;
        value.data = std::move(*bytes);
        return value;
    }
    return std::nullopt;
}

// How many lines lie before the next key line: room for the values of a key, so that a key
// of many values does not grow its table again and again.
std::size_t LinesOfSection(std::string_view text)
{
    std::size_t lines = 0;
    std::size_t start = 0;
    while (start < text.size() && text[start] != '[') {
        const void* end = std::memchr(text.data() + start, '\n', text.size() - start);
        if (!end) {
            return lines + 1;
        }
        ++lines;
        start = static_cast<std::size_t>(static_cast<const char*>(end) - text.data()) + 1;
    }
    return lines;
}

} // namespace

std::string RegistryFileFormat::Quote(std::string_view text)
{
    std::string quoted;
    AppendQuoted(quoted, text);
    return quoted;
}

std::string RegistryFileFormat::Write(const RegistryHive& hive)
{
    std::string text;
    text.reserve(EstimatedSize(hive));
    text += kHeader;
    text += '\n';
    for (const RegistryKey* key : hive.Keys()) {
        text += "\n[";
        text += kRoot;
        if (!key->path.empty()) {
            text += '\\';
            text += key->path;
        }
        text += "]\n";
        for (const auto& value : key->values) {
            if (value.name.empty()) {
                text += '@';
            } else {
                AppendQuoted(text, value.name);
            }
            text += '=';
            if (value.type == REG_SZ) {
                AppendQuoted(text, std::string_view(reinterpret_cast<const char*>(value.data.data()), value.data.size()));
            } else if (value.type == REG_DWORD && value.data.size() == 4) {
                const DWORD number = DWORD{value.data[0]} | (DWORD{value.data[1]} << 8) | (DWORD{value.data[2]} << 16) |
                                     (DWORD{value.data[3]} << 24);
                char digits[16];
                std::snprintf(digits, sizeof digits, "dword:%08x", static_cast<unsigned>(number));
                text += digits;
            } else if (value.type == REG_BINARY) {
                text += "hex:";
                AppendHexBytes(text, value.data);
            } else {
                char type[24];
                std::snprintf(type, sizeof type, "hex(%x):", static_cast<unsigned>(value.type));
                text += type;
                AppendHexBytes(text, value.data);
            }
            text += '\n';
        }
    }
    return text;
}

std::optional<RegistryHive> RegistryFileFormat::Parse(std::string_view text)
{
    RegistryHive hive;
    bool sawHeader = false;
    RegistryHive::IndexedKey* currentKey = nullptr;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = TrimEnd(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!sawHeader) {
            // A byte-order mark some editors add is tolerated.
            if (line.starts_with("\xEF\xBB\xBF")) {
                line.remove_prefix(3);
            }
            if (line != kHeader) {
                return std::nullopt;
            }
            sawHeader = true;
            continue;
        }
        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            if (line.back() != ']') {
                return std::nullopt;
            }
            std::string_view path = line.substr(1, line.size() - 2);
            if (!path.starts_with(kRoot)) {
                return std::nullopt;
            }
            path.remove_prefix(kRoot.size());
            if (!path.empty() && path.front() != '\\') {
                return std::nullopt;
            }
            if (!RegistryHive::IsValidKeyPath(path)) {
                return std::nullopt;
            }
            currentKey = &hive.CreateKeySlot(path);
            RegistryHive::ReserveValues(*currentKey, LinesOfSection(text));
            continue;
        }
        if (!currentKey) {
            return std::nullopt;
        }
        auto value = ParseValueLine(line);
        if (!value) {
            return std::nullopt;
        }
        RegistryHive::SetValueIn(*currentKey, std::move(value->name), value->type, std::move(value->data));
    }
    if (!sawHeader) {
        return std::nullopt;
    }
    return hive;
}
