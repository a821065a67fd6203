// Process-wide fault points: tests make a named platform operation fail with a chosen result
// code. Platform operations open with `RETURN_ON_FAULT(name);`, which returns the armed code
// from the operation before it does any work; the program never arms one. Calls are counted
// only once a test has armed, cleared or counted (the test main clears at its start), so in
// the shipped program a fault point costs one atomic load: no lock, no name looked up. Names are "Interface::Method"
// (for example "IAMTimeline::AddGroup"), a function name ("RegCreateKeyA"), or "CoCreateInstance:<class name>".
// Thread-safe: graph threads may ask while a test arms or clears.
#pragma once

#include "platform/system/WinTypes.h"

#include <string>
#include <string_view>

class FaultPoints {
public:
    // Arms `name`: the first `skip` calls pass, then `times` calls fail with `code`
    // (times < 0: every later call fails).
    static void Arm(std::string_view name, HRESULT code, int skip = 0, int times = -1);
    static void Clear();
    // The code the operation must fail with, or S_OK when it should run normally.
    static HRESULT Hit(std::string_view name);
    // How many times `name` was asked since the last Clear (armed or not).
    static int Calls(std::string_view name);
};

// Returns the code armed for `name` from the calling function (which returns HRESULT).
#define RETURN_ON_FAULT(name) RETURN_ON_FAULT_AS(name, )
// The same for a function with its own kind of result: returns `convert(code)`.
#define RETURN_ON_FAULT_AS(name, convert)                                                                              \
    do {                                                                                                               \
        if (const HRESULT armedFault = FaultPoints::Hit(name); FAILED(armedFault)) {                                   \
            return convert(armedFault);                                                                                \
        }                                                                                                              \
    } while (false)

// Arms a fault for the lifetime of the object; clears every fault when it goes away.
class ScopedFault {
public:
    ScopedFault(std::string_view name, HRESULT code, int skip = 0, int times = -1)
    {
        FaultPoints::Arm(name, code, skip, times);
    }
    ~ScopedFault() { FaultPoints::Clear(); }
    ScopedFault(const ScopedFault&) = delete;
    ScopedFault& operator=(const ScopedFault&) = delete;
};
