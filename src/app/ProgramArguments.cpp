/*
 * Scans the arguments once, up to any `--`, and notes help, version and the first unknown long
 * option. It then answers in a fixed order: help first, then the unknown option, then the version.
 * Otherwise it returns nothing, and the window opens.
 */
#include "src/app/ProgramArguments.h"

#include "platform/system/TextConversion.h"

#include <ostream>

namespace {

constexpr const char* kUsage = "usage: Tessaro [FILE]...";
constexpr const char* kDescription =
    "Opens the Tessaro window, which joins the sound of audio and video files, in list order,\n"
    "into one Windows Media Audio file. Each FILE is added to the list as if it were dropped on\n"
    "the window; a FILE that cannot be added is named on standard error.\n"
    "\n"
    "  -h, --help  print this help and exit\n"
    "  --version   print the version and exit\n"
    "  --          end the options; every later argument is a file name\n"
    "\n"
    "tessaro-join joins files from a script without a window.\n";

} // namespace

std::optional<int> ProgramArguments::Answer(const std::vector<std::string>& arguments, std::ostream& output,
                                            std::ostream& errors)
{
    bool help = false;
    bool version = false;
    std::string unknown;
    for (const std::string& argument : arguments) {
        // Arguments after `--` are never examined, so `-- --help` opens the window.
        if (argument == "--") {
            break;
        }
        if (argument == "--help" || argument == "-h") {
            help = true;
        } else if (argument == "--version") {
            version = true;
        } else if (argument.starts_with("--") && unknown.empty()) {
            unknown = argument;
        }
    }
    // Asking for help always gets it, even beside a mistake.
    if (help) {
        output << kUsage << '\n' << kDescription;
        return 0;
    }
    if (!unknown.empty()) {
        // The option is shown with its control characters escaped, so a stray escape sequence
        // cannot act on the terminal.
        errors << "Tessaro: unknown option " << DisplayText(unknown, ControlCharacters::Escape) << "; " << kUsage
               << '\n';
        return 2;
    }
    // Version comes after the unknown-option check, so `--version --frob` exits 2.
    if (version) {
        output << "Tessaro " << TESSARO_VERSION_TEXT << '\n';
        return 0;
    }
    return std::nullopt;
}
