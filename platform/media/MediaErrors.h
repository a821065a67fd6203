// Result codes of the media platform and their texts.
#pragma once

#include "platform/system/WinTypes.h"

inline constexpr HRESULT VFW_S_NO_MORE_ITEMS = 0x00040103;
inline constexpr HRESULT VFW_E_INVALIDMEDIATYPE = MakeResult(0x80040200u);
inline constexpr HRESULT VFW_E_ALREADY_CONNECTED = MakeResult(0x80040204u);
inline constexpr HRESULT VFW_E_NO_ACCEPTABLE_TYPES = MakeResult(0x80040207u);
inline constexpr HRESULT VFW_E_INVALID_DIRECTION = MakeResult(0x80040208u);
inline constexpr HRESULT VFW_E_NOT_CONNECTED = MakeResult(0x80040209u);
inline constexpr HRESULT VFW_E_NOT_FOUND = MakeResult(0x80040216u);
inline constexpr HRESULT VFW_E_CANNOT_CONNECT = MakeResult(0x80040217u);
inline constexpr HRESULT VFW_E_CANNOT_RENDER = MakeResult(0x80040218u);
inline constexpr HRESULT VFW_E_NOT_STOPPED = MakeResult(0x80040224u);
inline constexpr HRESULT VFW_E_WRONG_STATE = MakeResult(0x80040227u);
inline constexpr HRESULT VFW_E_TYPE_NOT_ACCEPTED = MakeResult(0x8004022Au);
inline constexpr HRESULT VFW_E_INVALID_FILE_FORMAT = MakeResult(0x8004022Fu);
inline constexpr HRESULT VFW_E_UNKNOWN_FILE_TYPE = MakeResult(0x80040240u);
inline constexpr HRESULT VFW_E_CANNOT_LOAD_SOURCE_FILTER = MakeResult(0x80040241u);
inline constexpr HRESULT VFW_E_FILE_TOO_SHORT = MakeResult(0x80040243u);
inline constexpr HRESULT VFW_E_UNSUPPORTED_STREAM = MakeResult(0x80040265u);
inline constexpr HRESULT VFW_E_NOT_COMMITTED = MakeResult(0x80040211u);

// The media platform's own codes, for what decoders and demuxers report about a file's data.
inline constexpr HRESULT MEDIA_E_INVALID_DATA = MakeResult(0x80045001u);
inline constexpr HRESULT MEDIA_E_FILE_ENDS_MID_FRAME = MakeResult(0x80045002u);
inline constexpr HRESULT MEDIA_E_UNSUPPORTED_CODING = MakeResult(0x80045003u);
// A file's sound ends well before the length measured for it.
inline constexpr HRESULT MEDIA_E_SOUND_ENDS_EARLY = MakeResult(0x80045004u);

// Fills `buffer` (at most `size` characters with the terminator) with a readable text for
// `hr`; returns the number of characters written, 0 when the buffer is too small.
DWORD AMGetErrorTextA(HRESULT hr, char* buffer, DWORD size);
