/*
 * Writes the two output settings into the registry under JoinHandOff::kKey and sets a decoder's
 * feedback switch. Write stops at the first value that fails, so the wave setting is not tried
 * when the path could not be saved, and each failure comes back as one sentence, not a code.
 */
#include "src/media/join/JoinHandOff.h"

#include "platform/system/Registry.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// Uses the C library's reason when the call left errno set (cause nonzero), else the registry's
// code: error 5 with cause 0 gives "...: error 5.".
std::string FailureText(LONG error, int cause)
{
    std::string text = "Could not save the output settings in " + RegistryFilePath() + ": ";
    if (cause != 0) {
        return text + std::strerror(cause) + ".";
    }
    return text + "error " + std::to_string(error) + ".";
}

// "" when written, else why not.
std::string WriteDefaultValue(const char* subKey, const std::string& text)
{
    HKEY key = nullptr;
    // Cleared before each call so that a value left by earlier code is never reported as this
    // call's cause.
    errno = 0;
    if (LONG error = RegCreateKeyA(HKEY_CURRENT_USER, JoinHandOff::kKey, &key); error != ERROR_SUCCESS) {
        return FailureText(error, errno);
    }
    errno = 0;
    const LONG error = RegSetValueA(key, subKey, REG_SZ, text.c_str(), static_cast<DWORD>(text.size()));
    // Read before RegCloseKey, which may change errno.
    const int cause = errno;
    RegCloseKey(key);
    return error == ERROR_SUCCESS ? std::string() : FailureText(error, cause);
}

} // namespace

std::string JoinHandOff::Write(const std::string& outputPath, int outputWave)
{
    if (std::string failure = WriteDefaultValue("OutputWMAName", outputPath); !failure.empty()) {
        return failure;
    }
    return WriteDefaultValue("OUTPUTWAVE", std::to_string(outputWave));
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
        // Only the first byte changes; the rest of the value, its type and its size are written
        // back as they were read.
        data[0] = 1;
        RegSetValueExA(key, "Disable feedback", 0, type, data, size);
    }
    RegCloseKey(key);
}
