// MultiByteToWideChar and WideCharToMultiByte: wchar_t holds one UTF-32 code point. The system
// code page (CP_ACP) is the file system's bytes, UTF-8 in practice but not always: a byte that
// is not part of valid UTF-8 becomes the lone surrogate U+DC80 + byte and turns back into that
// byte, so a file name survives the trip to wide text and back whatever its bytes. CP_UTF8 is
// strict UTF-8: each bad byte or code point becomes U+FFFD (or the caller's default character).
// Either fails with ERROR_NO_UNICODE_TRANSLATION when MB_ERR_INVALID_CHARS asks for that.
#include "platform/system/TextConversion.h"

#include "platform/system/FileApi.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr DWORD kMbErrInvalidChars = 0x8;
constexpr DWORD kErrorNoUnicodeTranslation = 1113;
constexpr char32_t kReplacement = 0xFFFD;
// A byte b from 0x80 up becomes 0xDC00 + b, in U+DC80 to U+DCFF; bytes below 0x80 always decode,
// so they never need escaping.
constexpr char32_t kEscapedByteBase = 0xDC00;

bool IsEscapedByte(char32_t c)
{
    return c >= kEscapedByteBase + 0x80 && c <= kEscapedByteBase + 0xFF;
}

// Decodes one code point at text[i]; advances i; false for an invalid sequence (one byte
// consumed).
bool DecodeOne(const unsigned char* text, std::size_t length, std::size_t& i, char32_t& out)
{
    const unsigned char lead = text[i];
    if (lead < 0x80) {
        out = lead;
        ++i;
        return true;
    }
    int extra;
    char32_t value;
    char32_t minimum;
    // The lead byte's high bits give the number of continuation bytes and the smallest code point
    // that length may encode; a stray continuation byte or a byte from 0xF8 up falls to the else.
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        ++i;
        return false;
    }
    // The sequence needs bytes i to i + extra: with length 2 and i 0, a two-byte lead fits but a
    // three-byte one does not.
    if (i + static_cast<std::size_t>(extra) >= length) {
        ++i;
        return false;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char next = text[i + static_cast<std::size_t>(k)];
        if ((next & 0xC0) != 0x80) {
            // Only the lead byte is consumed, so the next byte starts afresh: E2 41 gives one
            // invalid byte and then 'A'.
            ++i;
            return false;
        }
        value = (value << 6) | (next & 0x3F);
    }
    // Rejects overlong forms (C0 80 decodes to 0, below 0x80), values past U+10FFFF and encoded
    // surrogates; refusing ED B2 80 keeps it from decoding to U+DC80, which would turn back into
    // the single byte 0x80 instead of its three bytes.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++i;
        return false;
    }
    i += static_cast<std::size_t>(extra) + 1;
    out = value;
    return true;
}

void EncodeOne(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

int Fail(DWORD error)
{
    // Empty input is rejected as invalid, so a successful call returns at least 1 and 0 always
    // means failure.
    SetLastError(error);
    return 0;
}

} // namespace

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int length, LPWSTR wide, int size)
{
    // A size of 0 asks only for the needed count; a positive size needs a buffer.
    if (!text || length == 0 || length < -1 || size < 0 || (size > 0 && !wide)) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    const std::size_t count = length == -1 ? std::strlen(text) + 1 : static_cast<std::size_t>(length);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    std::wstring result;
    result.reserve(count);
    // Decoding into a temporary first yields the count before anything is written, so a too-small
    // buffer is left untouched.
    for (std::size_t i = 0; i < count;) {
        char32_t c = 0;
        const std::size_t start = i;
        if (!DecodeOne(bytes, count, i, c)) {
            if (flags & kMbErrInvalidChars) {
                return Fail(kErrorNoUnicodeTranslation);
            }
            // A lone byte 0xE9 gives U+FFFD under CP_UTF8 and U+DCE9 under any other code page.
            c = codePage == CP_UTF8 ? kReplacement : kEscapedByteBase + bytes[start];
        }
        result += static_cast<wchar_t>(c);
    }
    const int needed = static_cast<int>(result.size());
    if (size == 0) {
        return needed;
    }
    if (size < needed) {
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    // Counted: the terminator is there only when the caller's length took it in.
    std::copy_n(result.begin(), result.size(), wide);
    return needed;
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR wide, int length, LPSTR text, int size, LPCSTR defaultChar,
                        BOOL* usedDefault)
{
    if (!wide || length == 0 || length < -1 || size < 0 || (size > 0 && !text)) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    if (usedDefault) {
        *usedDefault = FALSE;
    }
    const std::size_t count = length == -1 ? std::wcslen(wide) + 1 : static_cast<std::size_t>(length);
    std::string result;
    result.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto c = static_cast<char32_t>(wide[i]);
        // Under CP_UTF8 an escaped byte is a plain lone surrogate and is replaced below: U+DCE9
        // gives byte 0xE9 for CP_ACP but U+FFFD for CP_UTF8.
        if (codePage != CP_UTF8 && IsEscapedByte(c)) {
            result += static_cast<char>(c - kEscapedByteBase);
            continue;
        }
        // A negative wchar_t casts to a char32_t above 0x10FFFF and is caught here too.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            if (usedDefault) {
                *usedDefault = TRUE;
            }
            if (defaultChar) {
                result += defaultChar;
            } else {
                EncodeOne(kReplacement, result);
            }
            continue;
        }
        EncodeOne(c, result);
    }
    const int needed = static_cast<int>(result.size());
    if (size == 0) {
        return needed;
    }
    if (size < needed) {
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::copy_n(result.begin(), result.size(), text);
    return needed;
}

std::string NarrowText(std::wstring_view wide)
{
    if (wide.empty()) {
        return {};
    }
    const int length = static_cast<int>(wide.size());
    // Two passes, count then fill; empty input returns early because the converters reject a
    // length of 0, and a failed count of 0 yields "".
    const int size = WideCharToMultiByte(CP_ACP, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(std::max(size, 0)), '\0');
    if (size > 0) {
        WideCharToMultiByte(CP_ACP, 0, wide.data(), length, text.data(), size, nullptr, nullptr);
    }
    return text;
}

std::wstring WideText(std::string_view text)
{
    if (text.empty()) {
        return {};
    }
    const int length = static_cast<int>(text.size());
    // CP_ACP without MB_ERR_INVALID_CHARS escapes bad bytes instead of failing; the length leaves
    // out any terminator, so none is added.
    const int size = MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(size, 0)), L'\0');
    if (size > 0) {
        MultiByteToWideChar(CP_ACP, 0, text.data(), length, wide.data(), size);
    }
    return wide;
}

std::string DisplayText(std::string_view bytes, ControlCharacters control)
{
    constexpr char kHex[] = "0123456789ABCDEF";
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::string shown;
    shown.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t start = i;
        char32_t c = 0;
        const bool valid = DecodeOne(data, bytes.size(), i, c);
        // Escapes each byte of an invalid sequence, and with ControlCharacters::Escape also C0
        // controls and DEL; code points U+0080 to U+009F pass through unescaped.
        const bool escape = !valid || (control == ControlCharacters::Escape && (c < 0x20 || c == 0x7F));
        if (escape) {
            shown += "\\x";
            // One byte becomes four characters: an invalid decode consumed just this byte and
            // every escaped control is one byte, so "a" followed by 0x01 shows as "a\x01".
            shown += kHex[data[start] >> 4];
            shown += kHex[data[start] & 0xF];
        } else {
            shown.append(bytes.substr(start, i - start));
        }
    }
    return shown;
}
