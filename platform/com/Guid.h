// GUID: the 128-bit identifier of classes and interfaces. Values only; any thread.
#pragma once

#include "platform/system/WinTypes.h"

#include <compare>
#include <optional>
#include <string>
#include <string_view>

struct GUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::uint8_t Data4[8] = {};

    friend constexpr bool operator==(const GUID&, const GUID&) = default;
    // The check takes the 0 the compiler compares the members' orderings with for a null pointer.
    friend constexpr auto operator<=>(const GUID&, const GUID&) = default; // NOLINT(modernize-use-nullptr)
};

using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline constexpr GUID GUID_NULL{};

// "{3C78B8E2-6C4D-11D1-ADE2-0000F875A88B}" form, upper case.
std::string GuidToString(const GUID& guid);
// Accepts the form above, braces optional, any case.
std::optional<GUID> GuidFromString(std::string_view text);

constexpr GUID MakeGuid(std::uint32_t d1, std::uint16_t d2, std::uint16_t d3, std::uint8_t b0, std::uint8_t b1,
                        std::uint8_t b2, std::uint8_t b3, std::uint8_t b4, std::uint8_t b5, std::uint8_t b6,
                        std::uint8_t b7)
{
    return GUID{d1, d2, d3, {b0, b1, b2, b3, b4, b5, b6, b7}};
}
