#include "platform/system/FaultPoints.h"

#include <atomic>
#include <map>
#include <mutex>

namespace {

struct Fault {
    HRESULT code = S_OK;
    int skip = 0;
    int times = -1;
    bool armed = false;
    int calls = 0;
};

struct FaultTable {
    std::mutex mutex;
    std::map<std::string, Fault, std::less<>> faults;
};

FaultTable& Table()
{
    static FaultTable table;
    return table;
}

// Set by the first call of Arm, Clear or Calls, which only tests make. Until then every Hit is
// this one load: the shipped program takes no lock and looks up no name on its hot paths.
std::atomic<bool> g_watched{false};

} // namespace

void FaultPoints::Arm(std::string_view name, HRESULT code, int skip, int times)
{
    g_watched.store(true);
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    auto& fault = table.faults[std::string(name)];
    fault.code = code;
    fault.skip = skip;
    fault.times = times;
    fault.armed = true;
}

void FaultPoints::Clear()
{
    g_watched.store(true);
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    table.faults.clear();
}

HRESULT FaultPoints::Hit(std::string_view name)
{
    if (!g_watched.load(std::memory_order_acquire)) {
        return S_OK;
    }
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.faults.find(name);
    if (it == table.faults.end()) {
        it = table.faults.emplace(std::string(name), Fault{}).first;
    }
    Fault& fault = it->second;
    ++fault.calls;
    if (!fault.armed) {
        return S_OK;
    }
    if (fault.skip > 0) {
        --fault.skip;
        return S_OK;
    }
    if (fault.times == 0) {
        return S_OK;
    }
    if (fault.times > 0) {
        --fault.times;
    }
    return fault.code;
}

int FaultPoints::Calls(std::string_view name)
{
    g_watched.store(true);
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.faults.find(name);
    return it == table.faults.end() ? 0 : it->second.calls;
}
