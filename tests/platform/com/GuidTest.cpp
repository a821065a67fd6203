// GUID text form: round trips and refused strings.
#include "platform/com/Guid.h"
#include "platform/com/PlatformGuid.h"

#include <gtest/gtest.h>

// The values cover a fixed known GUID, GUID_NULL, the all-FF value, and a small and a large
// PlatformGuid number. Each must print as 38 characters (32 hex digits, 4 dashes, 2 braces) and
// parse back to the same value.
TEST(GuidTest, TextRoundTrips)
{
    const GUID mux = MakeGuid(0x3C78B8E2, 0x6C4D, 0x11D1, 0xAD, 0xE2, 0x00, 0x00, 0xF8, 0x75, 0xA8, 0x8B);
    const GUID guids[] = {
        mux,
        GUID_NULL,
        MakeGuid(0xFFFFFFFF, 0xFFFF, 0xFFFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF),
        PlatformGuid(1),
        PlatformGuid(0xFFFF),
    };
    for (const auto& guid : guids) {
        const std::string text = GuidToString(guid);
        SCOPED_TRACE(text);
        EXPECT_EQ(text.size(), 38u);
        const auto parsed = GuidFromString(text);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, guid);
    }
    // Output uses upper-case hex inside braces.
    EXPECT_EQ(GuidToString(mux), "{3C78B8E2-6C4D-11D1-ADE2-0000F875A88B}");
}

// The parser also takes text without braces, and lower-case hex, giving the same GUID.
TEST(GuidTest, AcceptedForms)
{
    const GUID mux = MakeGuid(0x3C78B8E2, 0x6C4D, 0x11D1, 0xAD, 0xE2, 0x00, 0x00, 0xF8, 0x75, 0xA8, 0x8B);
    for (const char* text : {"{3C78B8E2-6C4D-11D1-ADE2-0000F875A88B}", "3C78B8E2-6C4D-11D1-ADE2-0000F875A88B",
                             "{3c78b8e2-6c4d-11d1-ade2-0000f875a88b}"}) {
        SCOPED_TRACE(text);
        const auto parsed = GuidFromString(text);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, mux);
    }
}

// Every refused string breaks the exact layout somewhere: its length, a non-hex digit, a dash in
// the wrong place, unbalanced or wrong brackets, a space inside, a doubled dash, or no dashes at
// all. An empty string is refused too.
TEST(GuidTest, BadStringsAreRefused)
{
    const char* bad[] = {
        "",
        "{}",
        "{3C78B8E2-6C4D-11D1-ADE2-0000F875A88}",   // one digit short
        "{3C78B8E2-6C4D-11D1-ADE2-0000F875A88BB}", // one digit long
        "{3C78B8E2-6C4D-11D1-ADE2-0000F875A88G}",  // not hex
        "{3C78B8E2+6C4D-11D1-ADE2-0000F875A88B}",  // wrong separator
        "{3C78B8E26-C4D-11D1-ADE2-0000F875A88B}",  // dash moved
        "3C78B8E2-6C4D-11D1-ADE2-0000F875A88B}",   // one brace
        "{3C78B8E2-6C4D-11D1-ADE2-0000F875A88B",   // one brace
        "(3C78B8E2-6C4D-11D1-ADE2-0000F875A88B)",
        "{3C78B8E2-6C4D-11D1-ADE2-0000F875A8 B}",
        "{-C78B8E2-6C4D-11D1-ADE2-0000F875A88B}",
        "{3C78B8E2-6C4D-11D1-ADE2--000F875A88B}",
        "3C78B8E26C4D11D1ADE20000F875A88B", // no dashes
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(GuidFromString(text).has_value());
    }
}
