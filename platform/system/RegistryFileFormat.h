// RegistryFileFormat: the text form of a hive, modelled on registry export files.
//
//   Tessaro Registry Version 1
//
//   [HKEY_CURRENT_USER\Software\KORVANE\Tessaro\Settings]
//   "OutputName"="/home/ann/Music/tessaro.wma"
//   "OutputWidth"=dword:00000160
//   @="default value"
//   "Blob"=hex:01,02
//   "Other"=hex(7):61,00,00
//
// Strings and names are quoted; '\' '"' and control characters are escaped (\\ \" \n \r \t
// \xHH), other bytes (UTF-8 text) are kept as they are. REG_DWORD values of four bytes are
// written as dword:, REG_BINARY as hex:, every other type (and a REG_DWORD of another size)
// as hex(type):. Blank lines and lines starting with ';' are ignored. Values only; any thread.
#pragma once

#include "platform/system/RegistryHive.h"

#include <optional>
#include <string>
#include <string_view>

class RegistryFileFormat {
public:
    static constexpr std::string_view kHeader = "Tessaro Registry Version 1";
    static constexpr std::string_view kRoot = "HKEY_CURRENT_USER";

    static std::string Write(const RegistryHive& hive);
    // The hive, or nothing when the text is damaged (any line that does not parse).
    static std::optional<RegistryHive> Parse(std::string_view text);

    static std::string Quote(std::string_view text);
};
