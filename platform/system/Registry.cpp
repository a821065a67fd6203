// The Reg* functions on the per-user RegistryStore. An HKEY other than the predefined roots is
// a heap object naming the key's full path under HKEY_CURRENT_USER; every live handle is kept
// in a table so an unknown or closed handle is refused instead of followed.
#include "platform/system/Registry.h"

#include "platform/system/FaultPoints.h"
#include "platform/system/RegistryStore.h"
#include "platform/system/SystemInfo.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_set>

struct HKEY__ {
    std::string path;
};

namespace {

constexpr std::string_view kClassesPath = "Software\\Classes";
// The default value read as text is of another type.
constexpr LONG kErrorInvalidDatatype = 1804;

LONG Win32Error(HRESULT code)
{
    return static_cast<LONG>(static_cast<std::uint32_t>(code) & 0xFFFFu);
}

struct HandleTable {
    std::mutex mutex;
    std::unordered_set<HKEY> live;
};

HandleTable& Handles()
{
    static HandleTable table;
    return table;
}

// The store of the current hive file. Tests point XDG_CONFIG_HOME elsewhere between tests,
// so the store follows the path.
std::shared_ptr<RegistryStore> CurrentStore()
{
    static std::mutex mutex;
    static std::shared_ptr<RegistryStore> store;
    const std::string path = RegistryFilePath();
    std::lock_guard lock(mutex);
    if (!store || store->FilePath() != path) {
        store = std::make_shared<RegistryStore>(path);
    }
    return store;
}

// The full path under HKEY_CURRENT_USER that `key` stands for, or nothing for a bad handle.
std::optional<std::string> PathOf(HKEY key)
{
    if (key == HKEY_CURRENT_USER) {
        return std::string();
    }
    if (key == HKEY_CLASSES_ROOT) {
        return std::string(kClassesPath);
    }
    auto& table = Handles();
    std::lock_guard lock(table.mutex);
    if (!key || !table.live.contains(key)) {
        return std::nullopt;
    }
    return key->path;
}

bool IsRootPath(const std::string& path)
{
    return path.empty() || RegistryHive::FoldName(path) == RegistryHive::FoldName(kClassesPath);
}

HKEY NewHandle(std::string path)
{
    auto* key = new HKEY__{std::move(path)};
    auto& table = Handles();
    std::lock_guard lock(table.mutex);
    table.live.insert(key);
    return key;
}

std::string_view NameOf(LPCSTR name)
{
    return name ? std::string_view(name) : std::string_view();
}

bool KeyExists(const std::string& path)
{
    // The predefined roots exist whether or not the file names them.
    return IsRootPath(path) || CurrentStore()->Read()->HasKey(path);
}

LONG CreateKey(HKEY key, LPCSTR subKey, HKEY* result, DWORD* disposition)
{
    if (!result) {
        return ERROR_INVALID_PARAMETER;
    }
    *result = nullptr;
    const auto base = PathOf(key);
    if (!base) {
        return ERROR_INVALID_HANDLE;
    }
    if (!RegistryHive::IsValidKeyPath(NameOf(subKey))) {
        return ERROR_INVALID_PARAMETER;
    }
    const std::string path = RegistryHive::JoinPath(*base, NameOf(subKey));
    bool created = false;
    if (!KeyExists(path)) {
        const LONG error = CurrentStore()->Modify([&](RegistryHive& hive, bool& modified) {
            created = hive.CreateKey(path);
            modified = created;
            return ERROR_SUCCESS;
        });
        if (error != ERROR_SUCCESS) {
            return error;
        }
    }
    if (disposition) {
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    }
    *result = NewHandle(path);
    return ERROR_SUCCESS;
}

LONG SetValue(const std::string& path, std::string_view name, DWORD type, std::vector<BYTE> data)
{
    // Setting what is already there costs no locked copy of the hive; a large settings file
    // would otherwise be copied on every join for an unchanged value.
    {
        const auto current = CurrentStore()->Read();
        if (const RegistryValue* stored = current->FindValue(path, name);
            stored && stored->type == type && stored->data == data) {
            return ERROR_SUCCESS;
        }
    }
    // The snapshot is let go first: while it is held, the change would have to copy the hive.
    return CurrentStore()->Modify([&](RegistryHive& hive, bool& modified) {
        modified = hive.SetValue(path, name, type, std::move(data));
        return ERROR_SUCCESS;
    });
}

// Copies a value out in the Win32 way: the size is always reported, the data only when the
// buffer holds it.
LONG CopyOut(const RegistryValue& value, DWORD* type, BYTE* data, DWORD* size)
{
    std::vector<BYTE> bytes = value.data;
    if (value.type == REG_SZ) {
        bytes.push_back(0);
    }
    if (type) {
        *type = value.type;
    }
    if (!size) {
        return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    }
    const DWORD needed = static_cast<DWORD>(bytes.size());
    if (!data) {
        *size = needed;
        return ERROR_SUCCESS;
    }
    if (*size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (!bytes.empty()) {
        std::memcpy(data, bytes.data(), bytes.size());
    }
    *size = needed;
    return ERROR_SUCCESS;
}

} // namespace

std::string RegistryFilePath()
{
    return ConfigFolder() + "/tessaro/registry.txt";
}

LONG RegCreateKeyA(HKEY key, LPCSTR subKey, HKEY* result)
{
    RETURN_ON_FAULT_AS("RegCreateKeyA", Win32Error);
    return CreateKey(key, subKey, result, nullptr);
}

LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, DWORD, void*, HKEY* result, DWORD* disposition)
{
    RETURN_ON_FAULT_AS("RegCreateKeyExA", Win32Error);
    return CreateKey(key, subKey, result, disposition);
}

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, DWORD, HKEY* result)
{
    RETURN_ON_FAULT_AS("RegOpenKeyExA", Win32Error);
    if (!result) {
        return ERROR_INVALID_PARAMETER;
    }
    *result = nullptr;
    const auto base = PathOf(key);
    if (!base) {
        return ERROR_INVALID_HANDLE;
    }
    std::string path = RegistryHive::JoinPath(*base, NameOf(subKey));
    // Its values are not needed, so a key of many values is not read.
    const auto stored = CurrentStore()->Read()->CasedPath(path);
    if (!stored && !IsRootPath(path)) {
        return ERROR_FILE_NOT_FOUND;
    }
    // Open with the stored case, as the key was created.
    if (stored) {
        path = *stored;
    }
    *result = NewHandle(std::move(path));
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key)
{
    // A close made to fail still frees the handle: nothing could close it later.
    const HRESULT fault = FaultPoints::Hit("RegCloseKey");
    if (key == HKEY_CURRENT_USER || key == HKEY_CLASSES_ROOT) {
        return FAILED(fault) ? Win32Error(fault) : ERROR_SUCCESS;
    }
    {
        auto& table = Handles();
        std::lock_guard lock(table.mutex);
        if (!key || table.live.erase(key) == 0) {
            return ERROR_INVALID_HANDLE;
        }
    }
    delete key;
    return FAILED(fault) ? Win32Error(fault) : ERROR_SUCCESS;
}

LONG RegSetValueA(HKEY key, LPCSTR subKey, DWORD type, LPCSTR data, DWORD)
{
    RETURN_ON_FAULT_AS("RegSetValueA", Win32Error);
    if (type != REG_SZ || !data) {
        return ERROR_INVALID_PARAMETER;
    }
    const auto base = PathOf(key);
    if (!base) {
        return ERROR_INVALID_HANDLE;
    }
    if (!RegistryHive::IsValidKeyPath(NameOf(subKey))) {
        return ERROR_INVALID_PARAMETER;
    }
    const std::string text(data);
    return SetValue(RegistryHive::JoinPath(*base, NameOf(subKey)), {}, REG_SZ,
                    std::vector<BYTE>(text.begin(), text.end()));
}

LONG RegQueryValueA(HKEY key, LPCSTR subKey, LPSTR data, LONG* size)
{
    RETURN_ON_FAULT_AS("RegQueryValueA", Win32Error);
    const auto base = PathOf(key);
    if (!base) {
        return ERROR_INVALID_HANDLE;
    }
    const std::string path = RegistryHive::JoinPath(*base, NameOf(subKey));
    const auto hive = CurrentStore()->Read();
    if (!IsRootPath(path) && !hive->HasKey(path)) {
        return ERROR_FILE_NOT_FOUND;
    }
    // A key without a default value reads as the empty string, as the 16-bit call always did.
    RegistryValue text{{}, REG_SZ, {}};
    if (const RegistryValue* stored = hive->FindValue(path, {})) {
        if (stored->type != REG_SZ) {
            return kErrorInvalidDatatype;
        }
        text = *stored;
    }
    DWORD bytes = size ? static_cast<DWORD>(std::max<LONG>(*size, 0)) : 0;
    const LONG error = CopyOut(text, nullptr, reinterpret_cast<BYTE*>(data), size ? &bytes : nullptr);
    if (size) {
        *size = static_cast<LONG>(bytes);
    }
    return error;
}

LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    RETURN_ON_FAULT_AS("RegSetValueExA", Win32Error);
    const auto base = PathOf(key);
    if (!base) {
        return ERROR_INVALID_HANDLE;
    }
    if (!data && size > 0) {
        return ERROR_INVALID_PARAMETER;
    }
    std::vector<BYTE> bytes(data, data + (data ? size : 0));
    if (type == REG_SZ) {
        // Text ends at its terminator; the size may or may not count it.
        const auto end = std::find(bytes.begin(), bytes.end(), BYTE{0});
        bytes.erase(end, bytes.end());
    }
    return SetValue(*base, NameOf(name), type, std::move(bytes));
}

LONG RegQueryValueExA(HKEY key, LPCSTR name, DWORD*, DWORD* type, BYTE* data, DWORD* size)
{
    RETURN_ON_FAULT_AS("RegQueryValueExA", Win32Error);
    const auto base = PathOf(key);
    if (!base) {
        return ERROR_INVALID_HANDLE;
    }
    const auto hive = CurrentStore()->Read();
    const RegistryValue* value = hive->FindValue(*base, NameOf(name));
    if (!value) {
        return ERROR_FILE_NOT_FOUND;
    }
    return CopyOut(*value, type, data, size);
}

LONG RegDeleteValueA(HKEY key, LPCSTR name)
{
    RETURN_ON_FAULT_AS("RegDeleteValueA", Win32Error);
    const auto base = PathOf(key);
    if (!base) {
        return ERROR_INVALID_HANDLE;
    }
    return CurrentStore()->Modify([&](RegistryHive& hive, bool& modified) {
        modified = hive.DeleteValue(*base, NameOf(name));
        return modified ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

LONG RegDeleteKeyA(HKEY key, LPCSTR subKey)
{
    RETURN_ON_FAULT_AS("RegDeleteKeyA", Win32Error);
    const auto base = PathOf(key);
    if (!base) {
        return ERROR_INVALID_HANDLE;
    }
    const std::string path = RegistryHive::JoinPath(*base, NameOf(subKey));
    if (IsRootPath(path)) {
        return ERROR_ACCESS_DENIED;
    }
    return CurrentStore()->Modify([&](RegistryHive& hive, bool& modified) {
        switch (hive.DeleteKey(path)) {
        case RegistryHive::DeleteKeyResult::Deleted:
            modified = true;
            return ERROR_SUCCESS;
        case RegistryHive::DeleteKeyResult::HasSubkeys:
            return ERROR_ACCESS_DENIED;
        case RegistryHive::DeleteKeyResult::Missing:
            break;
        }
        return ERROR_FILE_NOT_FOUND;
    });
}
