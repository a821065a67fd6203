/*
 * Keeps one hive's keys in a map from folded path to key, so lookups ignore case while each key
 * keeps the case it was first created with. Paths are normalized by SplitPath and JoinPath before
 * folding, so doubled or edge separators reach the same entry. Keys read from a file carry unread
 * value text, which Loaded parses under the latch on first use; FindKey, FindValue, MutableKey,
 * Keys and equality go through it. SetValue and DeleteValue keep each key's value index in step
 * with its value vector.
 */
#include "platform/system/RegistryHive.h"

#include "platform/system/RegistryFileFormat.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

// Plain ASCII is lowered in place, so "SoftWare" becomes "software" without calling ICU; the first
// byte at or above 0x80 abandons that pass and folds the whole original name again.
std::string RegistryHive::FoldName(std::string_view name)
{
    std::string folded(name);
    bool ascii = true;
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        } else if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        return folded;
    }
    // Names outside ASCII are folded by Unicode's simple case folding, one character for one,
    // so "Ä" and "ä" name the same key; a byte that is no UTF-8 reads as U+FFFD.
    folded.clear();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(name.data());
    const auto length = static_cast<std::int32_t>(name.size());
    for (std::int32_t at = 0; at < length;) {
        UChar32 character = 0;
        U8_NEXT(bytes, at, length, character);
        // U8_NEXT yields a negative code point for an ill-formed sequence, so names that differ
        // only in such bytes share one folded form.
        character = character < 0 ? 0xFFFD : u_foldCase(character, U_FOLD_CASE_DEFAULT);
        std::uint8_t encoded[U8_MAX_LENGTH];
        std::int32_t encodedLength = 0;
        // One code point takes at most U8_MAX_LENGTH bytes, so the fixed buffer always holds it.
        U8_APPEND_UNSAFE(encoded, encodedLength, character);
        folded.append(reinterpret_cast<const char*>(encoded), static_cast<std::size_t>(encodedLength));
    }
    return folded;
}

std::vector<std::string> RegistryHive::SplitPath(std::string_view path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Using <= lets the last component, which has no separator after it, be taken; start then
    // passes the end. An empty path yields no parts.
    while (start <= path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        if (end > start) {
            parts.emplace_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

// Both sides are split again, so JoinPath(path, {}) is the normal form of a path: "\a\\b\" gives
// "a\b".
std::string RegistryHive::JoinPath(std::string_view parent, std::string_view child)
{
    std::string joined;
    for (const auto& part : SplitPath(parent)) {
        joined += joined.empty() ? "" : "\\";
        joined += part;
    }
    for (const auto& part : SplitPath(child)) {
        joined += joined.empty() ? "" : "\\";
        joined += part;
    }
    return joined;
}

bool RegistryHive::IsValidKeyPath(std::string_view path)
{
    return std::none_of(path.begin(), path.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

RegistryHive::RegistryHive(const RegistryHive& other)
{
    // Only the source is locked, since its lazy loads may change m_keys meanwhile; copying m_text
    // keeps the text that unread sections point into alive for the copy too.
    std::lock_guard guard(other.m_latch.mutex);
    m_keys = other.m_keys;
    m_text = other.m_text;
}

RegistryHive& RegistryHive::operator=(const RegistryHive& other)
{
    if (this != &other) {
        // The copy is made under the source's lock, then moved in; the latch keeps its own mutex.
        RegistryHive copy(other);
        *this = std::move(copy);
    }
    return *this;
}

bool operator==(const RegistryHive& left, const RegistryHive& right)
{
    // Equality of IndexedKey compares only key, and an unread key has empty values, so both hives
    // are loaded first.
    left.LoadAll();
    right.LoadAll();
    return left.m_keys == right.m_keys;
}

const RegistryHive::IndexedKey& RegistryHive::Loaded(const IndexedKey& key) const
{
    std::lock_guard guard(m_latch.mutex);
    // Checked under the latch so that of two readers, only the first parses a key's sections.
    if (!key.unread.empty()) {
        // The same node as `key`, reached without casting its constness away.
        IndexedKey& slot = m_keys.find(FoldName(key.key.path))->second;
        for (std::string_view section : slot.unread) {
            RegistryFileFormat::ReadSection(section, slot);
        }
        slot.unread.clear();
        // Releases the views' storage; a loaded key no longer needs the file text.
        slot.unread.shrink_to_fit();
    }
    return key;
}

void RegistryHive::LoadAll() const
{
    for (const auto& entry : m_keys) {
        Loaded(entry.second);
    }
}

void RegistryHive::KeepText(std::shared_ptr<const char[]> text)
{
    m_text = std::move(text);
}

std::vector<const RegistryHive::IndexedKey*> RegistryHive::Entries() const
{
    std::vector<const IndexedKey*> entries;
    entries.reserve(m_keys.size());
    for (const auto& entry : m_keys) {
        entries.push_back(&entry.second);
    }
    return entries;
}

bool RegistryHive::HasKey(std::string_view path) const
{
    return FindIndexedKey(path) != nullptr;
}

std::optional<std::string> RegistryHive::CasedPath(std::string_view path) const
{
    const IndexedKey* key = FindIndexedKey(path);
    if (!key) {
        return std::nullopt;
    }
    return key->key.path;
}

const RegistryHive::IndexedKey* RegistryHive::FindIndexedKey(std::string_view path) const
{
    // Normalized and folded, so "\SOFTWARE\\x" finds "Software\x".
    auto found = m_keys.find(FoldName(JoinPath(path, {})));
    return found == m_keys.end() ? nullptr : &found->second;
}

const RegistryKey* RegistryHive::FindKey(std::string_view path) const
{
    const IndexedKey* key = FindIndexedKey(path);
    return key ? &Loaded(*key).key : nullptr;
}

RegistryHive::IndexedKey* RegistryHive::MutableKey(std::string_view path)
{
    auto found = m_keys.find(FoldName(JoinPath(path, {})));
    if (found == m_keys.end()) {
        return nullptr;
    }
    Loaded(found->second);
    return &found->second;
}

bool RegistryHive::CreateKey(std::string_view path)
{
    std::string cased;
    bool created = false;
    for (const auto& part : SplitPath(path)) {
        cased = JoinPath(cased, part);
        // try_emplace leaves an existing key untouched. For "A\B" with "a" present, cased becomes
        // "a", then "a\B".
        auto [it, inserted] = m_keys.try_emplace(FoldName(cased), IndexedKey{RegistryKey{cased, {}}, {}, {}});
        // Keep the case the key was first created with for the rest of the path.
        cased = it->second.key.path;
        // Only the last component decides the result; an empty path creates nothing and returns
        // false.
        created = inserted;
    }
    return created;
}

const RegistryValue* RegistryHive::FindValue(std::string_view path, std::string_view name) const
{
    const IndexedKey* key = FindIndexedKey(path);
    if (!key) {
        return nullptr;
    }
    Loaded(*key);
    const auto position = key->valueIndex.Find(key->key.values, name);
    return position ? &key->key.values[*position] : nullptr;
}

RegistryHive::IndexedKey& RegistryHive::CreateKeySlot(std::string_view path)
{
    // Reading a file: the key's earlier sections stay unread.
    CreateKey(path);
    return m_keys.find(FoldName(JoinPath(path, {})))->second;
}

bool RegistryHive::SetValue(std::string_view path, std::string_view name, DWORD type, std::vector<BYTE> data)
{
    // Most values go to a key that exists; only a missing one costs walking the path.
    IndexedKey* key = MutableKey(path);
    // CreateKey runs only when the lookup failed.
    const bool created = !key && CreateKey(path);
    if (!key) {
        // The path was just created, so this second lookup finds it.
        key = MutableKey(path);
    }
    return SetValueIn(*key, std::string(name), type, std::move(data)) || created;
}

bool RegistryHive::SetValueIn(IndexedKey& key, std::string name, DWORD type, std::vector<BYTE> data)
{
    // The current size is the position a new name takes, so the push_back below must follow for
    // the index to be right.
    const auto [position, added] = key.valueIndex.FindOrAdd(key.key.values, name, key.key.values.size());
    if (added) {
        key.key.values.push_back(RegistryValue{std::move(name), type, std::move(data)});
        return true;
    }
    RegistryValue& value = key.key.values[position];
    // Setting the same type and bytes again reports no change.
    const bool changed = value.type != type || value.data != data;
    value.type = type;
    value.data = std::move(data);
    return changed;
}

void RegistryHive::ReserveValues(IndexedKey& key, std::size_t count)
{
    key.key.values.reserve(key.key.values.size() + count);
    key.valueIndex.Reserve(key.key.values.size() + count);
}

bool RegistryHive::DeleteValue(std::string_view path, std::string_view name)
{
    IndexedKey* key = MutableKey(path);
    if (!key) {
        return false;
    }
    const auto position = key->valueIndex.Find(key->key.values, name);
    if (!position) {
        return false;
    }
    // Every later value moves up one place; a deletion rewrites the whole file anyway.
    key->key.values.erase(key->key.values.begin() + static_cast<std::ptrdiff_t>(*position));
    // Positions after the erased one shifted down, so the index is rebuilt.
    key->valueIndex.Rebuild(key->key.values);
    return true;
}

RegistryHive::DeleteKeyResult RegistryHive::DeleteKey(std::string_view path)
{
    const std::string folded = FoldName(JoinPath(path, {}));
    auto found = m_keys.find(folded);
    // The folded root is "", so asking to delete the root reports Missing.
    if (folded.empty() || found == m_keys.end()) {
        return DeleteKeyResult::Missing;
    }
    // Subkeys sort after their parent, possibly behind siblings such as "a b" of "a".
    for (auto it = std::next(found); it != m_keys.end() && it->first.starts_with(folded); ++it) {
        // Only the prefix plus a separator is a subkey; "ab" is not below "a".
        if (it->first.starts_with(folded + "\\")) {
            return DeleteKeyResult::HasSubkeys;
        }
    }
    m_keys.erase(found);
    return DeleteKeyResult::Deleted;
}

std::vector<const RegistryKey*> RegistryHive::Keys() const
{
    LoadAll();
    std::vector<const RegistryKey*> keys;
    for (const auto& [folded, entry] : m_keys) {
        // The root is listed only when it holds values.
        if (!folded.empty() || !entry.key.values.empty()) {
            keys.push_back(&entry.key);
        }
    }
    return keys;
}
