// RegistryHive: the keys and values of one hive in memory, as read from and written to the
// hive file. Key paths are relative to the hive's root, components joined by '\'; the root is
// "" and always exists. Names compare without regard to case and keep the case they were
// created with. A key read from a file keeps the text of its values until one of them is
// first asked for, so a large file costs only the keys a program uses. No file access; const
// calls may come from several threads at once, changes from one thread at a time.
#pragma once

#include "platform/system/RegistryValueIndex.h"
#include "platform/system/WinTypes.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct RegistryValue {
    std::string name; // "" is the default (unnamed) value
    DWORD type = 0;
    // REG_SZ: the text without its terminator; every other type: the raw bytes.
    std::vector<BYTE> data;

    friend bool operator==(const RegistryValue&, const RegistryValue&) = default;
};

struct RegistryKey {
    std::string path;                  // as first created, e.g. "Software\KORVANE\Tessaro"
    std::vector<RegistryValue> values; // in the order they were first set

    friend bool operator==(const RegistryKey&, const RegistryKey&) = default;
};

class RegistryHive {
public:
    enum class DeleteKeyResult { Deleted, Missing, HasSubkeys };

    // The form under which names are compared (Unicode case folding of UTF-8 text).
    static std::string FoldName(std::string_view name);
    // Splits on '\', drops empty components (so "\a\\b\" is "a\b").
    static std::vector<std::string> SplitPath(std::string_view path);
    static std::string JoinPath(std::string_view parent, std::string_view child);
    // A key name may not hold control characters, which the file format keeps out of key lines.
    static bool IsValidKeyPath(std::string_view path);

    RegistryHive() = default;
    RegistryHive(const RegistryHive& other);
    RegistryHive& operator=(const RegistryHive& other);
    RegistryHive(RegistryHive&& other) noexcept = default;
    RegistryHive& operator=(RegistryHive&& other) noexcept = default;

    bool HasKey(std::string_view path) const;
    // The path of the key as it was first created, without reading its values.
    std::optional<std::string> CasedPath(std::string_view path) const;
    const RegistryKey* FindKey(std::string_view path) const;
    // Creates the key and every missing key above it; true when the key itself was new.
    bool CreateKey(std::string_view path);
    const RegistryValue* FindValue(std::string_view path, std::string_view name) const;
    // Creates the key path when missing. Returns true when anything changed.
    bool SetValue(std::string_view path, std::string_view name, DWORD type, std::vector<BYTE> data);
    bool DeleteValue(std::string_view path, std::string_view name);
    // A key with subkeys is kept (as the Win32 call does); the root is never deleted.
    DeleteKeyResult DeleteKey(std::string_view path);

    // Every key but the root, plus the root when it holds values; in folded-path order.
    std::vector<const RegistryKey*> Keys() const;

    friend bool operator==(const RegistryHive& left, const RegistryHive& right);

    // A key with its values looked up by folded name, so that a key of many values is read and
    // changed in constant time a value, not a scan. Public only for building a hive from a file.
    struct IndexedKey {
        RegistryKey key;
        RegistryValueIndex valueIndex; // name -> position in key.values
        // The value lines of the key's sections in the file, not read yet; key.values holds
        // nothing until they are.
        std::vector<std::string_view> unread;

        friend bool operator==(const IndexedKey& left, const IndexedKey& right) { return left.key == right.key; }
    };
    // The key at `path`, created when missing; stays valid until that key is deleted.
    IndexedKey& CreateKeySlot(std::string_view path);
    // SetValue on a key already found, for the many values of one key in a file.
    static bool SetValueIn(IndexedKey& key, std::string name, DWORD type, std::vector<BYTE> data);
    // Room for `count` more values in `key`.
    static void ReserveValues(IndexedKey& key, std::size_t count);
    // Keeps the file text that the unread sections of keys point into.
    void KeepText(std::shared_ptr<const char[]> text);
    // Every key in folded-path order, the root first, with values not read yet left unread:
    // for writing a hive this thread owns.
    std::vector<const IndexedKey*> Entries() const;

private:
    // A mutex that a copied or moved hive does not share.
    struct Latch {
        Latch() = default;
        Latch(const Latch&) noexcept { }
        Latch& operator=(const Latch&) noexcept { return *this; }
        std::mutex mutex;
    };

    IndexedKey* MutableKey(std::string_view path);
    const IndexedKey* FindIndexedKey(std::string_view path) const;
    // The key with its values read; under m_latch, as readers of one hive share it.
    const IndexedKey& Loaded(const IndexedKey& key) const;
    void LoadAll() const;

    // Folded path -> key; the root ("") is always present. Mutable: values are read on first
    // use, also through a const hive.
    mutable std::map<std::string, IndexedKey> m_keys{{std::string(), IndexedKey{}}};
    std::shared_ptr<const char[]> m_text;
    mutable Latch m_latch;
};
