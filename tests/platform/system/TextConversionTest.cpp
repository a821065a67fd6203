// UTF-8 <-> wide text, with bad input handled without a crash.
#include "platform/system/FileApi.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring ToWide(const std::string& text, DWORD flags = 0)
{
    const int needed = MultiByteToWideChar(CP_ACP, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    if (needed > 0) {
        MultiByteToWideChar(CP_ACP, flags, text.data(), static_cast<int>(text.size()), wide.data(), needed);
    }
    return wide;
}

std::string ToText(const std::wstring& wide)
{
    const int needed = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), needed, nullptr, nullptr);
    return text;
}

} // namespace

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
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 260), 4);
    EXPECT_EQ(std::wstring(wide), L"abc");
    char text[260];
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, L"abc", -1, text, 260, nullptr, nullptr), 4);
    EXPECT_STREQ(text, "abc");

    wchar_t small[2];
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, small, 2), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 0, wide, 260), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(TextConversionTest, InvalidBytesAreReplacedOrRefused)
{
    const std::string invalid[] = {
        "\xFF",             // never valid
        "a\x80" "b",        // lone continuation byte
        "\xC3",             // cut short
        "\xE9\x9F",         // cut short
        "\xC0\xAF",         // overlong '/'
        "\xED\xA0\x80",     // a surrogate
        "\xF4\x90\x80\x80", // past U+10FFFF
    };
    for (const auto& text : invalid) {
        SCOPED_TRACE(testing::PrintToString(text));
        const std::wstring wide = ToWide(text);
        EXPECT_NE(wide.find(static_cast<wchar_t>(0xFFFD)), std::wstring::npos);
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
