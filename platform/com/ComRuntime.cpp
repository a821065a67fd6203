/*
 * Implements the COM run-time over one process-wide class table, which holds built-in classes by
 * id, loaded modules and an optional registration-file path. CoCreateInstance looks for a built-in
 * class first and checks the fault point named after it. It then calls the built-in factory, or
 * reads the registration file, loads the listed shared object with dlopen and asks its
 * DllGetClassObject for a class factory.
 */
#include "platform/com/ComRuntime.h"

#include "platform/system/FaultPoints.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace {

// Per-thread nesting depth of CoInitialize; only the call that finds it at zero returns S_OK.
thread_local int t_initCount = 0;

struct BuiltInClass {
    std::string name;
    BuiltInFactory factory = nullptr;
};

// Every member is read or written only while `mutex` is held; factories are called after it is
// released.
struct ClassTable {
    std::mutex mutex;
    std::map<CLSID, BuiltInClass> builtIn;
    std::string registrationFile;
    // Loaded modules stay loaded for the life of the process: objects they made may outlive
    // any caller's idea of when the module is no longer needed.
    std::map<std::string, void*> modules;
};

ClassTable& Classes()
{
    static ClassTable table;
    return table;
}

using GetClassObjectFunction = HRESULT (*)(const CLSID&, const IID&, void**);

// The module file registered for `clsid`, or empty.
std::string FindModule(const std::string& registrationFile, REFCLSID clsid)
{
    std::ifstream file(registrationFile);
    std::string line;
    while (std::getline(file, line)) {
        // "{CLSID} module-file": the module is the rest of the line, so its path may hold
        // spaces (a build folder often does); a '\r' of a file edited elsewhere is dropped.
        std::istringstream words(line);
        std::string id;
        if (!(words >> id) || id[0] == '#') {
            continue;
        }
        std::string module;
        std::getline(words >> std::ws, module);
        while (!module.empty() && (module.back() == '\r' || module.back() == ' ' || module.back() == '\t')) {
            module.pop_back();
        }
        if (module.empty()) {
            continue;
        }
        auto parsed = GuidFromString(id);
        // The first line whose id parses to `clsid` wins; lines with ids that do not parse are
        // skipped.
        if (parsed && *parsed == clsid) {
            // A relative module path is resolved against the registration file's folder:
            // "/opt/app/com-classes.txt" with "mux.so" gives "/opt/app/mux.so".
            if (module[0] != '/') {
                if (const auto slash = registrationFile.rfind('/'); slash != std::string::npos) {
                    module.insert(0, registrationFile, 0, slash + 1);
                }
            }
            return module;
        }
    }
    return {};
}

HRESULT CreateFromModule(REFCLSID clsid, REFIID iid, void** object)
{
    auto& table = Classes();
    void* handle = nullptr;
    {
        // The lock covers reading the file and dlopen, so two threads cannot load and record the
        // same module twice.
        std::lock_guard lock(table.mutex);
        const std::string file =
            table.registrationFile.empty() ? ExecutableFolder() + "com-classes.txt" : table.registrationFile;
        const std::string module = FindModule(file, clsid);
        // A listed but unreadable module counts as unregistered, the same as an unlisted one.
        if (module.empty() || access(module.c_str(), R_OK) != 0) {
            return REGDB_E_CLASSNOTREG;
        }
        auto found = table.modules.find(module);
        if (found == table.modules.end()) {
            handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle) {
                return REGDB_E_CLASSNOTREG;
            }
            found = table.modules.emplace(module, handle).first;
        }
        handle = found->second;
    }
    // This runs outside the lock; the handle stays valid because modules are never unloaded.
    auto getClassObject = reinterpret_cast<GetClassObjectFunction>(dlsym(handle, "DllGetClassObject"));
    if (!getClassObject) {
        return REGDB_E_CLASSNOTREG;
    }
    IClassFactory* factory = nullptr;
    HRESULT hr = getClassObject(clsid, IClassFactory::Iid, reinterpret_cast<void**>(&factory));
    // A success that returns no factory is still treated as an unregistered class.
    if (FAILED(hr) || !factory) {
        return FAILED(hr) ? hr : REGDB_E_CLASSNOTREG;
    }
    hr = factory->CreateInstance(nullptr, iid, object);
    factory->Release();
    return hr;
}

} // namespace

HRESULT CoInitialize(void*)
{
    RETURN_ON_FAULT("CoInitialize");
    return t_initCount++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    if (t_initCount > 0) {
        --t_initCount;
    }
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD, REFIID iid, void** object)
{
    if (!object) {
        return E_POINTER;
    }
    *object = nullptr;
    if (outer) {
        return CLASS_E_NOAGGREGATION;
    }
    // The entry is copied under the lock, so the factory runs unlocked and may itself call
    // CoCreateInstance without deadlocking on the mutex.
    BuiltInClass builtIn;
    {
        auto& table = Classes();
        std::lock_guard lock(table.mutex);
        auto found = table.builtIn.find(clsid);
        if (found != table.builtIn.end()) {
            builtIn = found->second;
        }
    }
    // Built-in classes take precedence over the registration file; module classes name their fault
    // point with their braced id text.
    const std::string faultName = "CoCreateInstance:" + (builtIn.factory ? builtIn.name : GuidToString(clsid));
    RETURN_ON_FAULT(faultName);
    if (builtIn.factory) {
        return builtIn.factory(iid, object);
    }
    return CreateFromModule(clsid, iid, object);
}

void* CoTaskMemAlloc(std::size_t bytes)
{
    // A zero-byte request allocates one byte, so the result does not depend on what malloc(0)
    // returns.
    return std::malloc(bytes == 0 ? 1 : bytes);
}

void CoTaskMemFree(void* memory)
{
    std::free(memory);
}

bool RegisterClassTable(std::span<const ClassEntry> table)
{
    auto& classes = Classes();
    std::lock_guard lock(classes.mutex);
    for (const ClassEntry& entry : table) {
        // Assignment, not insert: a later registration of the same id replaces the earlier entry.
        classes.builtIn[entry.clsid] = BuiltInClass{entry.name, entry.factory};
    }
    return true;
}

void RegisterBuiltInClass(REFCLSID clsid, const char* name, BuiltInFactory factory)
{
    auto& table = Classes();
    std::lock_guard lock(table.mutex);
    table.builtIn[clsid] = BuiltInClass{name, factory};
}

std::string ClassRegistrationFile()
{
    auto& table = Classes();
    std::lock_guard lock(table.mutex);
    return table.registrationFile.empty() ? ExecutableFolder() + "com-classes.txt" : table.registrationFile;
}

void SetClassRegistrationFile(const std::string& path)
{
    auto& table = Classes();
    std::lock_guard lock(table.mutex);
    table.registrationFile = path;
}

std::string ExecutableFolder()
{
    std::string buffer(MAX_PATH, '\0');
    // One byte is held back because readlink does not terminate what it writes; on failure the
    // current folder is used.
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) {
        return "./";
    }
    buffer.resize(static_cast<std::size_t>(length));
    // Keeps everything up to and including the last '/': "/opt/app/bin/tool" gives
    // "/opt/app/bin/".
    return buffer.substr(0, buffer.rfind('/') + 1);
}

BSTR SysAllocString(const wchar_t* text)
{
    if (!text) {
        return nullptr;
    }
    const std::size_t length = std::char_traits<wchar_t>::length(text);
    auto* copy = static_cast<wchar_t*>(std::malloc((length + 1) * sizeof(wchar_t)));
    if (copy) {
        std::char_traits<wchar_t>::copy(copy, text, length + 1);
    }
    return copy;
}

void SysFreeString(BSTR text)
{
    std::free(text);
}
