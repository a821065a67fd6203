// COM run-time: per-thread initialisation, object creation by class id, task memory.
// Classes are found in two places: the platform's own classes, listed in a class table beside
// the header of their class ids (for example MediaClasses.h) and registered with
// RegisterClassTable, and outside modules (shared objects beside the program) listed in the
// registration file "com-classes.txt" next to the executable, one "{CLSID} module-file" a line.
// A module exports `extern "C" HRESULT DllGetClassObject(const CLSID&, const IID&, void**)`.
#pragma once

#include "platform/com/Unknown.h"

#include <span>
#include <string>

inline constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
inline constexpr DWORD CLSCTX_ALL = 0x17;

// Counted per thread. The first call on a thread returns S_OK, later ones S_FALSE.
HRESULT CoInitialize(void* reserved);
void CoUninitialize();

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);

void* CoTaskMemAlloc(std::size_t bytes);
void CoTaskMemFree(void* memory);

using BuiltInFactory = HRESULT (*)(REFIID iid, void** object);
// One creatable class; `name` names its fault point ("CoCreateInstance:<name>").
struct ClassEntry {
    CLSID clsid;
    const char* name;
    BuiltInFactory factory;
};
// Makes every class of `table` creatable. Registering a table again changes nothing. Returns
// true, so a header can register its table while initialising a variable.
bool RegisterClassTable(std::span<const ClassEntry> table);
// Makes one class creatable (tests register classes of their own this way).
void RegisterBuiltInClass(REFCLSID clsid, const char* name, BuiltInFactory factory);

// Where outside modules are listed; defaults to "com-classes.txt" beside the executable.
std::string ClassRegistrationFile();
void SetClassRegistrationFile(const std::string& path); // tests point this elsewhere

// The folder of the running executable, with a trailing '/'.
std::string ExecutableFolder();

// Text strings handed across interfaces (names of media files, friendly names).
BSTR SysAllocString(const wchar_t* text);
void SysFreeString(BSTR text);
