// What Tessaro's own command line asks for before any window exists: the window (with the
// named files to add), or only an answer on the terminal, as tessaro-join gives it: --help and
// --version print and exit 0, an unknown long option is wrong usage (exit 2). Single-dash
// options are the window system's own (-platform, -style, ...) and go on to it; after `--`
// every argument is a file name. Any thread; writes only to the streams it is given.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

class ProgramArguments {
public:
    // The exit status when the command line only asks for an answer (written to `output` or
    // `errors`), nothing when the window is to open.
    static std::optional<int> Answer(const std::vector<std::string>& arguments, std::ostream& output,
                                     std::ostream& errors);
};
