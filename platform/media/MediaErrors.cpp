/*
 * Turns a result code into readable text by a linear search of a fixed table of codes and their
 * sentences. Codes missing from the table get a generated text that shows the code in hex. Every
 * result goes into the caller's buffer, cut if it does not fit, and is always terminated.
 */
#include "platform/media/MediaErrors.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// One table entry: a result code and the sentence shown for it.
struct ErrorText {
    HRESULT code;
    std::string_view text;
};

// Searched front to back and the first matching code wins, so the order only matters if a code
// were listed twice. No text here may be empty, because an empty text is what marks a code as
// unknown.
constexpr ErrorText kErrorTexts[] = {
    {S_OK, "Success."},
    {S_FALSE, "The operation completed, with a result of false."},
    {VFW_S_NO_MORE_ITEMS, "The end of the list has been reached."},
    {VFW_E_INVALIDMEDIATYPE, "An invalid media type was specified."},
    {VFW_E_ALREADY_CONNECTED, "The pin is already connected."},
    {VFW_E_NO_ACCEPTABLE_TYPES, "There is no common media type between these pins."},
    {VFW_E_INVALID_DIRECTION, "Cannot connect two pins of the same direction."},
    {VFW_E_NOT_CONNECTED, "The operation cannot be performed because the pins are not connected."},
    {VFW_E_NOT_FOUND, "An object or name was not found."},
    {VFW_E_CANNOT_CONNECT, "No combination of intermediate filters could be found to make the connection."},
    {VFW_E_CANNOT_RENDER, "No combination of filters could be found to render the stream."},
    {VFW_E_NOT_STOPPED, "The operation cannot be performed because the filter graph is not stopped."},
    {VFW_E_WRONG_STATE, "The operation could not be performed because the filter is in the wrong state."},
    {VFW_E_TYPE_NOT_ACCEPTED, "This media type is not accepted by the pin."},
    {VFW_E_INVALID_FILE_FORMAT, "The file format is invalid or the file is damaged."},
    {VFW_E_UNKNOWN_FILE_TYPE, "The media type of this file is not recognized."},
    {VFW_E_CANNOT_LOAD_SOURCE_FILTER, "The source filter for this file could not be loaded."},
    {VFW_E_FILE_TOO_SHORT, "The file is too short to hold any media."},
    {VFW_E_UNSUPPORTED_STREAM, "The file holds no stream that can be played."},
    {VFW_E_NOT_COMMITTED, "Cannot allocate a sample when the allocator is not active."},
    {MEDIA_E_INVALID_DATA, "Invalid data found when processing input."},
    {MEDIA_E_FILE_ENDS_MID_FRAME, "The file ends in the middle of a frame."},
    {MEDIA_E_UNSUPPORTED_CODING, "The file uses a coding feature the decoder does not support."},
    {MEDIA_E_SOUND_ENDS_EARLY, "The file holds less sound than its header says."},
    {E_NOTIMPL, "Not implemented."},
    {E_NOINTERFACE, "No such interface supported."},
    {E_POINTER, "Invalid pointer."},
    {E_ABORT, "Operation aborted."},
    {E_FAIL, "Unspecified error."},
    {E_UNEXPECTED, "Catastrophic failure."},
    {E_OUTOFMEMORY, "Not enough memory is available to complete this operation."},
    {E_INVALIDARG, "One or more arguments are invalid."},
    {E_ACCESSDENIED, "Access is denied."},
    {CLASS_E_NOAGGREGATION, "Class does not support aggregation."},
    {CLASS_E_CLASSNOTAVAILABLE, "The class is not available from this module."},
    {REGDB_E_CLASSNOTREG, "Class not registered."},
    {CO_E_NOTINITIALIZED, "CoInitialize has not been called."},
    {RPC_E_CHANGED_MODE, "Cannot change thread mode after it is set."},
    {HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), "The system cannot find the file specified."},
    {HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND), "The system cannot find the path specified."},
    {HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE), "The handle is invalid."},
    {HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_MEMORY), "Not enough storage is available to process this command."},
    {HRESULT_FROM_WIN32(ERROR_WRITE_FAULT), "The system cannot write to the specified device."},
    {HRESULT_FROM_WIN32(ERROR_READ_FAULT), "The system cannot read from the specified device."},
    {HRESULT_FROM_WIN32(ERROR_HANDLE_DISK_FULL), "The disk is full."},
    {HRESULT_FROM_WIN32(ERROR_DISK_FULL), "There is not enough space on the disk."},
    {HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE), "The filename or extension is too long."},
    {HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS), "Cannot create a file when that file already exists."},
    {HRESULT_FROM_WIN32(ERROR_FILE_INVALID), "The file changed or was removed after its length was measured."},
    {HRESULT_FROM_WIN32(ERROR_CANTWRITE), "The configuration registry key could not be written."},
};

} // namespace

DWORD AMGetErrorTextA(HRESULT hr, char* buffer, DWORD size)
{
    // Zero size also has to return here: the size - 1 below would otherwise wrap to a huge count
    // and write past the buffer.
    if (!buffer || size == 0) {
        return 0;
    }
    // Declared outside the fallback branch because `text` may end up pointing into it, so it must
    // live until the copy is done. The longest generated text is 25 characters, well within 40.
    char unknown[40];
    std::string_view text;
    for (const ErrorText& entry : kErrorTexts) {
        if (entry.code == hr) {
            text = entry.text;
            break;
        }
    }
    // An empty view means the loop found no entry for `hr`.
    if (text.empty()) {
        // For example, 0x80040FFF gives "Unknown error 0x80040FFF.", 25 characters. The cast makes
        // negative codes print as their eight hex digits.
        const int length = std::snprintf(unknown, sizeof unknown, "Unknown error 0x%08X.", static_cast<unsigned>(hr));
        text = std::string_view(unknown, static_cast<std::size_t>(length));
    }
    // A short buffer still gets a terminated, cut text; the count says it did not fit.
    const std::size_t copied = std::min<std::size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
    // Worked through with "Success." (8 characters): size 9 copies all 8 and returns 8, while size
    // 8 copies "Success", terminates it and returns 0.
    return copied == text.size() ? static_cast<DWORD>(copied) : 0;
}
