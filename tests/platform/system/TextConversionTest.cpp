// UTF-8 <-> wide text, with bad input handled without a crash, and file names whose bytes are
// not UTF-8 kept byte for byte.
#include "platform/system/TextConversion.h"
#include "platform/system/FileApi.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Uses the two-call pattern: a first call with a null buffer returns the number of wide characters
// needed, and a second fills a string of exactly that size. Because an explicit length is passed,
// no terminator is counted, and a result of 0 (empty or refused input) yields an empty string.
std::wstring ToWide(const std::string& text, DWORD flags = 0, UINT codePage = CP_ACP)
{
    const int needed = MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    if (needed > 0) {
        MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), wide.data(), needed);
    }
    return wide;
}

// Mirrors ToWide in the other direction; the explicit length means no terminator is written, so
// the string holds only converted bytes.
std::string ToText(const std::wstring& wide, UINT codePage = CP_UTF8)
{
    const int length = static_cast<int>(wide.size());
    const int needed = WideCharToMultiByte(codePage, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(codePage, 0, wide.data(), length, text.data(), needed, nullptr, nullptr);
    return text;
}

} // namespace

// Well-formed UTF-8 must convert under CP_ACP and come back unchanged under CP_UTF8, so the two
// code pages agree on valid text. The emoji becomes a single wchar_t holding 0x1F3B5, not two
// units.
TEST(TextConversionTest, ValidTextRoundTrips)
{
    struct Case {
        const char* text;
        std::wstring wide;
    };
    const Case cases[] = {
        {"plain.wav", L"plain.wav"},
        {"/home/ann/Musik/Grüße.mp3", L"/home/ann/Musik/Gr\u00FC\u00DFe.mp3"},
        {"音楽.flac", L"\u97F3\u697D.flac"},
        {"🎵", std::wstring(1, static_cast<wchar_t>(0x1F3B5))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ToWide(c.text), c.wide);
        EXPECT_EQ(ToText(c.wide), c.text);
    }
}

TEST(TextConversionTest, TerminatedTextConvertsItsTerminatorToo)
{
    wchar_t wide[260];
    // With a length of -1 the terminator is converted and counted, so "abc" gives 4 in both
    // directions.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 260), 4);
    EXPECT_EQ(std::wstring(wide), L"abc");
    char text[260];
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"abc", -1, text, 260, nullptr, nullptr), 4);
    EXPECT_STREQ(text, "abc");

    wchar_t small[2];
    // A two-unit buffer cannot hold the four units, so the call returns 0 with
    // ERROR_INSUFFICIENT_BUFFER; a length of 0 is refused with ERROR_INVALID_PARAMETER rather than
    // converting nothing.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, small, 2), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 0, wide, 260), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// Each malformed sequence gets three treatments: CP_ACP and the WideText/NarrowText pair give
// every byte back, CP_UTF8 puts U+FFFD in its place, and MB_ERR_INVALID_CHARS refuses the whole
// input with error 1113.
TEST(TextConversionTest, InvalidBytesAreKeptReplacedOrRefused)
{
    const std::string invalid[] = {
        "\xFF", // never valid
        "a\x80"
        "b",                // lone continuation byte
        "\xC3",             // cut short
        "\xE9\x9F",         // cut short
        "caf\xE9.wav",      // Latin-1
        "\xC0\xAF",         // overlong '/'
        "\xED\xA0\x80",     // a surrogate
        "\xED\xB3\xA9",     // the surrogate that stands for the byte E9
        "\xF4\x90\x80\x80", // past U+10FFFF
    };
    for (const auto& text : invalid) {
        SCOPED_TRACE(testing::PrintToString(text));
        // The system code page holds file names: every byte comes back as it was.
        EXPECT_EQ(ToText(ToWide(text), CP_ACP), text);
        EXPECT_EQ(NarrowText(WideText(text)), text);
        const std::wstring strict = ToWide(text, 0, CP_UTF8);
        EXPECT_NE(strict.find(static_cast<wchar_t>(0xFFFD)), std::wstring::npos);
        // The byte-keeping wide form, written back out as UTF-8, never contains the original
        // sequence, so only CP_ACP returns the bytes.
        EXPECT_EQ(ToText(ToWide(text), CP_UTF8).find(text), std::string::npos);
        EXPECT_EQ(ToWide(text, 0x8 /* MB_ERR_INVALID_CHARS */), L"");
        EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0x8, text.data(), static_cast<int>(text.size()), nullptr, 0), 0);
        EXPECT_EQ(GetLastError(), 1113u); // ERROR_NO_UNICODE_TRANSLATION
    }
    BOOL usedDefault = FALSE;
    const wchar_t bad[] = {L'a', static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000), 0};
    char text[16] = {};
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, bad, -1, text, sizeof text, "?", &usedDefault), 4);
    EXPECT_STREQ(text, "a??");
    EXPECT_TRUE(usedDefault);
}

// Bytes that are not valid UTF-8 are shown as \xHH (for example, the cut-short E2 82 escapes both
// bytes), while valid UTF-8 passes through unchanged. Newline and tab stay as they are unless
// ControlCharacters::Escape is given, which turns "\n" into \x0A.
TEST(TextConversionTest, DisplayTextEscapesWhatIsNotText)
{
    struct Case {
        const char* bytes;
        const char* shown;
        const char* shownOnOneLine;
    };
    const Case cases[] = {
        {"caf\xE9.wav", "caf\\xE9.wav", "caf\\xE9.wav"},
        {"a\x80"
         "b.mp3",
         "a\\x80b.mp3", "a\\x80b.mp3"},
        {"x\xE2\x82.ogg", "x\\xE2\\x82.ogg", "x\\xE2\\x82.ogg"},
        {"Gr\xC3\xBC\xC3\x9F"
         "e.flac",
         "Gr\xC3\xBC\xC3\x9F"
         "e.flac",
         "Gr\xC3\xBC\xC3\x9F"
         "e.flac"},
        {"two\nlines and\tspace.wav", "two\nlines and\tspace.wav", "two\\x0Alines and\\x09space.wav"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(DisplayText(c.bytes), c.shown);
        EXPECT_EQ(DisplayText(c.bytes, ControlCharacters::Escape), c.shownOnOneLine);
        // What is shown is text: strict UTF-8 takes it whole.
        EXPECT_NE(ToWide(DisplayText(c.bytes), 0x8 /* MB_ERR_INVALID_CHARS */, CP_UTF8), L"");
    }
}
