/*
 * Converts a RegistryHive to and from its text form. Parse checks every line with Discard sinks
 * that keep nothing, creates each key, stores each key's raw value lines as views into the buffer,
 * and hands that buffer to the hive so the views stay valid. ReadSection later turns one key's
 * stored lines into values. Compose writes key headers and built values into one string and
 * records each stored section as a Part to be written in place, so Write only joins the pieces. A
 * process-wide atomic counter records how many section bytes ReadSection has built.
 */
#include "platform/system/RegistryFileFormat.h"

#include "platform/system/Registry.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

// Atomic, so ReadSection calls on different threads can add to it without a lock.
std::atomic<std::uint64_t> g_bytesOfValuesRead{0};

// Takes the place of a name or data when a line is only checked: keeps nothing.
struct Discard {
    using value_type = char;
    // Null only so that the `text.insert(text.end(), first, last)` call in ReadQuotedInto
    // compiles; the range is ignored.
    const char* end() const { return nullptr; }
    template <typename Iterator>
    void insert(const char*, Iterator, Iterator)
    {
    }
    void push_back(char) { }
};

// Indexed by a nibble from 0 to 15, so output is always lowercase, while HexValue accepts either
// case.
constexpr char kHexDigits[] = "0123456789abcdef";

// Gives 0 to 15, or -1 for a non-digit; every caller tests for a negative result before using the
// value, e.g. 'B' gives 11.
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

// Writes two lowercase digits per byte, separated by commas with none after the last, e.g. {0x01,
// 0xAB} gives "01,ab"; an empty vector appends nothing, which is the form ReadHexBytesInto
// accepts.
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
    // The cast matters where char is signed: bytes from 0x80 up would be negative and pass `<
    // 0x20`, so UTF-8 text would be escaped.
    const auto byte = static_cast<unsigned char>(c);
    return c == '\\' || c == '"' || byte < 0x20 || byte == 0x7F;
}

void AppendQuoted(std::string& quoted, std::string_view text)
{
    quoted += '"';
    // Start of the current run of characters that need no escape.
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
        // Other control characters and DEL become \xHH, e.g. 0x01 gives "\x01" and 0x7F gives
        // "\x7f".
        default: {
            const auto byte = static_cast<unsigned char>(c);
            quoted += "\\x";
            quoted += kHexDigits[byte >> 4];
            quoted += kHexDigits[byte & 0xF];
        }
        }
    }
    // Copies the run after the last escape, or the whole text when there was none.
    quoted.append(text.substr(start));
    quoted += '"';
}

// Room for the hive's text, so that a large file is built without growing it again and again.
std::size_t EstimatedSize(const std::vector<const RegistryHive::IndexedKey*>& entries)
{
    // 64 covers the header line; per key, 32 covers the brackets, root name and line ends; per
    // value, 24 covers quotes, '=' and a type prefix. Non-string data takes three characters per
    // byte ("ab,"). This is only an estimate; heavily escaped strings can exceed it, and the
    // string then grows.
    std::size_t size = 64;
    for (const RegistryHive::IndexedKey* entry : entries) {
        const RegistryKey* key = &entry->key;
        size += key->path.size() + 32;
        // Kept lines are not copied; each may need a line end after it.
        size += entry->unread.size();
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
    // `start` must not pass the end; when it equals the size, the length is zero and the result is
    // npos.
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
    // npos is the largest size_t, so once a character is known to be absent it is never searched
    // for again.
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
        // Neither a quote nor a backslash remains, so the string has no closing quote.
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
        // A backslash as the last character has nothing to escape.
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
            // Exactly two hex digits must follow, so "\x4" at the end of a line is damaged.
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
    // Reached when an escape uses up the line before any closing quote.
    return false;
}

template <typename Bytes>
bool ReadHexBytesInto(std::string_view text, Bytes& bytes)
{
    // An empty list is zero bytes, so "hex:" reads as an empty binary value.
    if (text.empty()) {
        return true;
    }
    std::size_t i = 0;
    while (true) {
        // Each byte is exactly two digits, so "1,02" fails, and "01,02," fails on the comma left
        // at the end.
        if (i + 2 > text.size() || HexValue(text[i]) < 0 || HexValue(text[i + 1]) < 0) {
            return false;
        }
        bytes.push_back(static_cast<typename Bytes::value_type>(HexValue(text[i]) * 16 + HexValue(text[i + 1])));
        i += 2;
        if (i == text.size()) {
            return true;
        }
        if (text[i] != ',') {
            return false;
        }
        ++i;
    }
}

std::optional<DWORD> ReadHexNumber(std::string_view text, std::size_t maxDigits)
{
    // With at most eight hex digits the number fits in 32 bits, so the DWORD cannot overflow; an
    // empty text fails.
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
    // Trailing spaces, tabs and '\r' are dropped, so CRLF files parse; leading whitespace is kept
    // and then fails to parse.
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    return line;
}

// The type of the value line `line`, its name and data added to `name` and `data`; nothing
// when the line is damaged.
template <typename Name, typename Data>
std::optional<DWORD> ReadValueLine(std::string_view line, Name& name, Data& data)
{
    using Unit = typename Data::value_type;
    // Callers skip empty lines, so front() is safe; '@' stands for the unnamed default value and
    // leaves `name` empty.
    if (line.front() == '@') {
        line.remove_prefix(1);
    } else {
        if (!ReadQuotedInto(line, name)) {
            return std::nullopt;
        }
    }
    if (line.empty() || line.front() != '=') {
        return std::nullopt;
    }
    line.remove_prefix(1);
    if (!line.empty() && line.front() == '"') {
        // Nothing may follow the closing quote of the data.
        if (!ReadQuotedInto(line, data) || !line.empty()) {
            return std::nullopt;
        }
        return REG_SZ;
    }
    if (line.starts_with("dword:")) {
        line.remove_prefix(6);
        auto number = ReadHexNumber(line, 8);
        // Exactly eight digits are needed, so "dword:160" is rejected.
        if (!number || line.size() != 8) {
            return std::nullopt;
        }
        // Stored little-endian: dword:00000160 gives the bytes 60,01,00,00.
        for (int shift = 0; shift < 32; shift += 8) {
            data.push_back(static_cast<Unit>(*number >> shift));
        }
        return REG_DWORD;
    }
    if (line.starts_with("hex:")) {
        if (!ReadHexBytesInto(line.substr(4), data)) {
            return std::nullopt;
        }
        return REG_BINARY;
    }
    if (line.starts_with("hex(")) {
        const auto close = line.find("):");
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        // The digits between "hex(" and "):" give the type, so "hex(7):61,00,00" is type 7 with
        // three bytes, and "hex():" is rejected.
        auto type = ReadHexNumber(line.substr(4, close - 4), 8);
        if (!type || !ReadHexBytesInto(line.substr(close + 2), data)) {
            return std::nullopt;
        }
        return *type;
    }
    return std::nullopt;
}

// The next line of `text` from `start` on without its line end, and `start` moved past it.
std::string_view NextLine(std::string_view text, std::size_t& start)
{
    // A last line without '\n' is still returned, and `start` is set to the end of the text.
    const std::size_t end = NextOf(text, '\n', start);
    const std::size_t stop = end == std::string_view::npos ? text.size() : end;
    const std::string_view line = TrimEnd(text.substr(start, stop - start));
    start = end == std::string_view::npos ? text.size() : end + 1;
    return line;
}

void AppendValue(std::string& text, const RegistryValue& value)
{
    if (value.name.empty()) {
        text += '@';
    } else {
        AppendQuoted(text, value.name);
    }
    text += '=';
    if (value.type == REG_SZ) {
        AppendQuoted(text, std::string_view(reinterpret_cast<const char*>(value.data.data()), value.data.size()));
    } else if (value.type == REG_DWORD && value.data.size() == 4) {
        // Rebuilds the number little-endian, the reverse of ReadValueLine; a REG_DWORD of any
        // other size falls through to hex(4):.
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

} // namespace

std::string RegistryFileFormat::Quote(std::string_view text)
{
    std::string quoted;
    AppendQuoted(quoted, text);
    return quoted;
}

std::uint64_t RegistryFileFormat::BytesOfValuesRead()
{
    return g_bytesOfValuesRead.load();
}

std::vector<std::string_view> RegistryFileFormat::Text::Pieces() const
{
    std::vector<std::string_view> pieces;
    // Two pieces per part (the built text before it and the kept section) plus the built tail;
    // pieces may be empty.
    pieces.reserve(m_parts.size() * 2 + 1);
    const std::string_view built(m_built);
    std::size_t start = 0;
    for (const Part& part : m_parts) {
        pieces.push_back(built.substr(start, part.builtEnd - start));
        pieces.push_back(part.kept);
        start = part.builtEnd;
    }
    pieces.push_back(built.substr(start));
    return pieces;
}

std::size_t RegistryFileFormat::Text::Size() const
{
    std::size_t size = m_built.size();
    for (const Part& part : m_parts) {
        // The total length, which Write uses to reserve its string once.
        size += part.kept.size();
    }
    return size;
}

RegistryFileFormat::Text RegistryFileFormat::Compose(const RegistryHive& hive)
{
    const auto entries = hive.Entries();
    Text composed;
    std::string& text = composed.m_built;
    text.reserve(EstimatedSize(entries));
    text += kHeader;
    text += '\n';
    for (const RegistryHive::IndexedKey* entry : entries) {
        const RegistryKey& key = entry->key;
        // Only the root key with no values and no lines is skipped; other empty keys are written
        // so they survive a rewrite.
        if (key.path.empty() && key.values.empty() && entry->unread.empty()) {
            continue;
        }
        text += "\n[";
        text += kRoot;
        if (!key.path.empty()) {
            text += '\\';
            text += key.path;
        }
        text += "]\n";
        // Lines never built go back as they came: a large file is passed through, not rebuilt.
        for (std::string_view section : entry->unread) {
            // The kept section goes right after the key header already built; the newline added
            // below lands after it, so a section lacking its last line end still ends its line
            // before the built values.
            composed.m_parts.push_back(Text::Part{text.size(), section});
            if (!section.empty() && section.back() != '\n') {
                text += '\n';
            }
        }
        for (const auto& value : key.values) {
            AppendValue(text, value);
        }
    }
    return composed;
}

std::string RegistryFileFormat::Write(const RegistryHive& hive)
{
    const Text composed = Compose(hive);
    std::string text;
    text.reserve(composed.Size());
    for (std::string_view piece : composed.Pieces()) {
        text += piece;
    }
    return text;
}

std::optional<RegistryHive> RegistryFileFormat::Parse(std::string_view text)
{
    // The copy lets the hive own the bytes that its key sections point into.
    std::shared_ptr<char[]> copy(new char[text.size()]);
    std::memcpy(copy.get(), text.data(), text.size());
    return Parse(std::move(copy), text.size());
}

std::optional<RegistryHive> RegistryFileFormat::Parse(std::shared_ptr<const char[]> buffer, std::size_t size)
{
    const std::string_view text(buffer.get(), size);
    RegistryHive hive;
    std::size_t start = 0;
    std::string_view line = NextLine(text, start);
    // A byte-order mark some editors add is tolerated.
    if (line.starts_with("\xEF\xBB\xBF")) {
        line.remove_prefix(3);
    }
    if (line != kHeader) {
        return std::nullopt;
    }
    RegistryHive::IndexedKey* currentKey = nullptr;
    // A section's lines up to its last value: blank lines between sections are not carried
    // along, or each rewrite would add one.
    std::size_t sectionStart = 0;
    // Moved only by value lines, so blank and comment lines after a section's last value are not
    // kept, while those between values are.
    std::size_t valuesEnd = 0;
    auto endSection = [&] {
        // A section with no value lines adds nothing.
        if (currentKey && valuesEnd > sectionStart) {
            currentKey->unread.push_back(text.substr(sectionStart, valuesEnd - sectionStart));
        }
    };
    while (start < text.size()) {
        line = NextLine(text, start);
        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            endSection();
            if (line.back() != ']') {
                return std::nullopt;
            }
            std::string_view path = line.substr(1, line.size() - 2);
            if (!path.starts_with(kRoot)) {
                return std::nullopt;
            }
            path.remove_prefix(kRoot.size());
            // Rejects a header such as "[HKEY_CURRENT_USERX]", whose name only begins with the
            // root.
            if (!path.empty() && path.front() != '\\') {
                return std::nullopt;
            }
            if (!RegistryHive::IsValidKeyPath(path)) {
                return std::nullopt;
            }
            currentKey = &hive.CreateKeySlot(path);
            // The section's lines begin on the line after its header.
            sectionStart = start;
            valuesEnd = start;
            continue;
        }
        // Every line is checked now, so a damaged file is known as such before anything is
        // used; the values themselves are built when their key is first asked for.
        Discard name;
        Discard data;
        // A value line before any key header also makes the file damaged.
        if (!currentKey || !ReadValueLine(line, name, data)) {
            return std::nullopt;
        }
        valuesEnd = start;
    }
    endSection();
    // Handed to the hive so that the views stored in `unread` stay valid.
    hive.KeepText(std::move(buffer));
    return hive;
}

void RegistryFileFormat::ReadSection(std::string_view section, RegistryHive::IndexedKey& key)
{
    g_bytesOfValuesRead += section.size();
    // Lines counted by newlines plus one, an upper bound on the values, since blank and comment
    // lines are counted too.
    RegistryHive::ReserveValues(key, static_cast<std::size_t>(std::count(section.begin(), section.end(), '\n')) + 1);
    std::size_t start = 0;
    while (start < section.size()) {
        const std::string_view line = NextLine(section, start);
        if (line.empty() || line.front() == ';') {
            continue;
        }
        RegistryValue value;
        // Checked when the file was read.
        if (const auto type = ReadValueLine(line, value.name, value.data)) {
            RegistryHive::SetValueIn(key, std::move(value.name), *type, std::move(value.data));
        }
    }
}
