// Basic scalar types, result codes and limits shared by the platform layer and the program.
// Header only; safe to include from any thread.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using ULONG = std::uint32_t;
using LONG = std::int32_t;
using BOOL = int;
using HRESULT = std::int32_t;
using LONGLONG = std::int64_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using UINT_PTR = std::uintptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using WCHAR = wchar_t;
using LPCWSTR = const wchar_t*;
using LPWSTR = wchar_t*;
using LPCSTR = const char*;
using LPSTR = char*;
using BSTR = wchar_t*;

// Time in units of 100 ns; 10 000 000 units are one second.
using REFERENCE_TIME = std::int64_t;
// Divide a REFERENCE_TIME by this to get whole seconds: 25 000 000 units give 2, because integer
// division drops the remaining half second.
inline constexpr REFERENCE_TIME kUnitsPerSecond = 10'000'000;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// Path buffers: the operating system's limit, terminator included. Longer paths are refused.
inline constexpr std::size_t MAX_PATH = 4096;

// Each handle points to its own incomplete struct, so an HWND, HINSTANCE and HICON are distinct
// pointer types that cannot be passed for one another without a cast.
struct HWND__;
using HWND = HWND__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
struct HICON__;
using HICON = HICON__*;

// Only the sign bit decides success, so S_FALSE (1) succeeds as S_OK does; a caller that must tell
// them apart compares with S_OK.
constexpr bool SUCCEEDED(HRESULT hr)
{
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr)
{
    return hr < 0;
}

// Keeps the 32-bit pattern, so a constant with the top bit set becomes a negative HRESULT and
// FAILED is true for it.
constexpr HRESULT MakeResult(std::uint32_t bits)
{
    return static_cast<HRESULT>(bits);
}
// A Win32 error number carried as a result code (facility 7).
constexpr HRESULT HRESULT_FROM_WIN32(std::uint32_t error)
{
    // Only the low 16 bits of the error are kept, under the failure bit and facility 7. For
    // example, ERROR_INVALID_PARAMETER (87, 0x57) gives 0x80070057, which is E_INVALIDARG. Error 0
    // stays S_OK.
    return error == 0 ? 0 : static_cast<HRESULT>((error & 0xFFFFu) | 0x80070000u);
}

// S_FALSE is a success that is not S_OK; the others below have the top bit set and are failures.
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = MakeResult(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = MakeResult(0x80004002u);
inline constexpr HRESULT E_POINTER = MakeResult(0x80004003u);
inline constexpr HRESULT E_ABORT = MakeResult(0x80004004u);
inline constexpr HRESULT E_FAIL = MakeResult(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = MakeResult(0x8000FFFFu);
inline constexpr HRESULT E_OUTOFMEMORY = MakeResult(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = MakeResult(0x80070057u);
inline constexpr HRESULT E_ACCESSDENIED = MakeResult(0x80070005u);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = MakeResult(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeResult(0x80040111u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = MakeResult(0x80040154u);
inline constexpr HRESULT CO_E_NOTINITIALIZED = MakeResult(0x800401F0u);
inline constexpr HRESULT RPC_E_CHANGED_MODE = MakeResult(0x80010106u);

// Win32 error numbers the platform reports.
inline constexpr LONG ERROR_SUCCESS = 0;
// These are LONG values, while HRESULT_FROM_WIN32 takes an unsigned number; a value from this list
// converts to it unchanged.
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_PATH_NOT_FOUND = 3;
inline constexpr LONG ERROR_ACCESS_DENIED = 5;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr LONG ERROR_WRITE_FAULT = 29;
inline constexpr LONG ERROR_READ_FAULT = 30;
inline constexpr LONG ERROR_HANDLE_DISK_FULL = 39;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_DISK_FULL = 112;
inline constexpr LONG ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr LONG ERROR_MOD_NOT_FOUND = 126;
inline constexpr LONG ERROR_PROC_NOT_FOUND = 127;
inline constexpr LONG ERROR_ALREADY_EXISTS = 183;
inline constexpr LONG ERROR_FILENAME_EXCED_RANGE = 206;
inline constexpr LONG ERROR_MORE_DATA = 234;
inline constexpr LONG ERROR_NO_MORE_ITEMS = 259;
inline constexpr LONG ERROR_FILE_INVALID = 1006;
inline constexpr LONG ERROR_BADDB = 1009;
inline constexpr LONG ERROR_BADKEY = 1010;
inline constexpr LONG ERROR_CANTWRITE = 1013;
