// Keeps a join from destroying what it must not: one of its own inputs (the output path is
// compared with each input as files; links and different spellings of one file count as the
// same file), or anything at the output path that is not a regular file (a device, a FIFO, a
// folder), which replacing would unlink. Any thread.
#pragma once

#include <span>
#include <string>

class OutputPathGuard {
public:
    static bool IsOneOf(const std::string& outputPath, std::span<const std::string> inputPaths);

    // "" when the output path is free or names a regular file (through links); otherwise the
    // sentence to show, naming the path and what is there.
    static std::string RefusalOfExisting(const std::string& outputPath);

    static constexpr const char* kRefusal =
        "The output file is one of the files in the list. Please choose another output file.";
};
