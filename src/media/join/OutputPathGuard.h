// Keeps a join from overwriting one of its own inputs: the output path is compared with each
// input as files (links and different spellings of one file count as the same file).
#pragma once

#include <span>
#include <string>

class OutputPathGuard {
public:
    static bool IsOneOf(const std::string& outputPath, std::span<const std::string> inputPaths);

    static constexpr const char* kRefusal =
        "The output file is one of the files in the list. Please choose another output file.";
};
