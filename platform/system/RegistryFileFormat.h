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
// as hex(type):. Blank lines and lines starting with ';' are ignored.
// Reading checks every line but builds only the keys: the values of a key are built from its
// lines when first asked for (RegistryHive), and a key whose values were never asked for is
// written back as the lines it was read from. Any thread.
#pragma once

#include "platform/system/RegistryHive.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class RegistryFileFormat {
public:
    static constexpr std::string_view kHeader = "Tessaro Registry Version 1";
    static constexpr std::string_view kRoot = "HKEY_CURRENT_USER";

    // A hive's text as pieces to be written one after another: lines built from values, and
    // lines of the file the hive was read from, which stay valid while the hive does.
    class Text {
    public:
        std::vector<std::string_view> Pieces() const;
        std::size_t Size() const;

    private:
        friend class RegistryFileFormat;
        struct Part {
            std::size_t builtEnd; // built text up to here comes first
            std::string_view kept;
        };
        std::string m_built;
        std::vector<Part> m_parts;
    };
    // The hive's text; the hive belongs to the calling thread. Keys whose values were never
    // built are not copied.
    static Text Compose(const RegistryHive& hive);
    static std::string Write(const RegistryHive& hive);
    // The hive, or nothing when the text is damaged (any line that does not parse).
    static std::optional<RegistryHive> Parse(std::string_view text);
    // As above, on `size` bytes of `text`, which the hive keeps instead of copying.
    static std::optional<RegistryHive> Parse(std::shared_ptr<const char[]> text, std::size_t size);
    // Adds the values of the lines `section` (checked by Parse) to `key`.
    static void ReadSection(std::string_view section, RegistryHive::IndexedKey& key);
    // Bytes of value lines built into values so far in this process, for tests and benchmarks
    // that check the work a call costs.
    static std::uint64_t BytesOfValuesRead();

    static std::string Quote(std::string_view text);
};
