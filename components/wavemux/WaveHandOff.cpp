/*
 * Reads the per-user registry hand-off that tells the mux which file to write and how much WAV to
 * pass on. Read opens the program's key once and asks ReadDefaultValue for the default value of
 * each of two subkeys. Every opened key is held by a KeyHandle, so it is closed on every return
 * path. Errors travel as Win32 codes until Read turns them into HRESULTs, and handOff is written
 * only when every step succeeded.
 */
#include "components/wavemux/WaveHandOff.h"

#include "platform/system/Registry.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Lets unique_ptr close a registry key; HKEY is a pointer to HKEY__, so the owned type is the
// pointee.
struct KeyCloser {
    void operator()(HKEY__* key) const { RegCloseKey(key); }
};
using KeyHandle = std::unique_ptr<HKEY__, KeyCloser>;

// The default value of `subKey` as text, or the Win32 error that kept it from being read.
LONG ReadDefaultValue(HKEY parent, const char* subKey, std::string* text)
{
    HKEY raw = nullptr;
    if (LONG error = RegOpenKeyExA(parent, subKey, 0, KEY_QUERY_VALUE, &raw); error != ERROR_SUCCESS) {
        return error;
    }
    const KeyHandle key(raw);
    DWORD type = REG_NONE;
    DWORD size = 0;
    // This first query passes no buffer and only asks for the value's type and byte size.
    if (LONG error = RegQueryValueExA(key.get(), nullptr, nullptr, &type, nullptr, &size); error != ERROR_SUCCESS) {
        return error;
    }
    if (type != REG_SZ) {
        return ERROR_BADKEY;
    }
    // One extra byte, so the buffer ends in a zero even when the stored size leaves the terminator
    // out.
    std::vector<BYTE> data(size + 1);
    if (LONG error = RegQueryValueExA(key.get(), nullptr, nullptr, &type, data.data(), &size); error != ERROR_SUCCESS) {
        return error;
    }
    data.resize(size);
    // The size may count the terminator.
    text->assign(reinterpret_cast<const char*>(data.data()), data.size());
    // Cuts at the first zero: "C:\a.wma" stored with its terminator has size 9 and is cut to its 8
    // characters; with no zero, find gives npos and min keeps the whole text.
    text->erase(std::min(text->find('\0'), text->size()));
    return ERROR_SUCCESS;
}

} // namespace

HRESULT WaveHandOff::Read(WaveHandOff* handOff)
{
    HKEY raw = nullptr;
    if (LONG error = RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &raw); error != ERROR_SUCCESS) {
        return HRESULT_FROM_WIN32(static_cast<std::uint32_t>(error));
    }
    const KeyHandle key(raw);
    WaveHandOff result;
    if (LONG error = ReadDefaultValue(key.get(), "OutputWMAName", &result.outputPath); error != ERROR_SUCCESS) {
        return HRESULT_FROM_WIN32(static_cast<std::uint32_t>(error));
    }
    if (result.outputPath.empty()) {
        return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    }
    std::string wave;
    const LONG waveError = ReadDefaultValue(key.get(), "OUTPUTWAVE", &wave);
    // Only a missing OUTPUTWAVE subkey is let through; it leaves wave empty, which reads as
    // HeaderOnly.
    if (waveError != ERROR_SUCCESS && waveError != ERROR_FILE_NOT_FOUND) {
        return HRESULT_FROM_WIN32(static_cast<std::uint32_t>(waveError));
    }
    // Anything but exactly "1", such as "01" or "1 ", means HeaderOnly.
    result.waveOutput = wave == "1" ? WaveOutput::FullPcm : WaveOutput::HeaderOnly;
    *handOff = std::move(result);
    return S_OK;
}
