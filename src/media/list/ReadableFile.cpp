/*
 * Opens the file with read access and shared reading, then closes it at once. The error mode is
 * changed only around the open, so no critical-error box and no open-failure box appears, and it
 * is then restored.
 */
#include "src/media/list/ReadableFile.h"

#include "platform/system/FileApi.h"

bool CanOpenForReading(const char* path)
{
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HANDLE file =
        CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    SetErrorMode(previousMode);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    CloseHandle(file);
    return true;
}
