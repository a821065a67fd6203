// What a tessaro-join command line asks for. Options may stand anywhere among the file names
// until `--`, after which every argument is a file name, so a file whose name starts with a
// dash can still be joined.
#pragma once

#include "src/media/join/JoinMetadata.h"

#include "platform/media/loudness/LoudnessGains.h"

#include <string>
#include <vector>

enum class JoinRequest {
    Join,
    ShowHelp,
    ShowVersion,
    WrongUsage,
};

struct JoinArguments {
    JoinRequest request = JoinRequest::WrongUsage;
    bool verbose = false;
    std::string outputPath;
    std::vector<std::string> inputPaths;
    // --title, --artist, --album and --no-chapters.
    OutputDescription description;
    // --loudness, --target and --true-peak.
    LoudnessTarget loudness;
    // Why the usage is wrong, empty when only file names are missing.
    std::string problem;

    static JoinArguments Parse(const std::vector<std::string>& arguments);
};
