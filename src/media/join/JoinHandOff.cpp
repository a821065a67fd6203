#include "src/media/join/JoinHandOff.h"

#include "platform/system/Registry.h"

#include <cstring>
#include <string>

namespace {

void WriteDefaultValue(const char* subKey, const std::string& text)
{
    HKEY key = nullptr;
    if (RegCreateKeyA(HKEY_CURRENT_USER, JoinHandOff::kKey, &key) != ERROR_SUCCESS) {
        return;
    }
    RegSetValueA(key, subKey, REG_SZ, text.c_str(), static_cast<DWORD>(text.size()));
    RegCloseKey(key);
}

} // namespace

void JoinHandOff::Write(const std::string& outputPath, int outputWave)
{
    WriteDefaultValue("OutputWMAName", outputPath);
    WriteDefaultValue("OUTPUTWAVE", std::to_string(outputWave));
}

void JoinHandOff::DisableDivXFeedback()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\DivXNetworks\\DivX4Windows", 0, KEY_READ | KEY_WRITE, &key) !=
        ERROR_SUCCESS) {
        return;
    }
    BYTE data[260];
    std::memset(data, 0, sizeof data);
    DWORD type = 0;
    DWORD size = sizeof data;
    if (RegQueryValueExA(key, "Disable feedback", nullptr, &type, data, &size) == ERROR_SUCCESS) {
        data[0] = 1;
        RegSetValueExA(key, "Disable feedback", 0, type, data, size);
    }
    RegCloseKey(key);
}
