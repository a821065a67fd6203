// What a tessaro-join command line asks for. Options may stand anywhere among the file names
// until `--`, after which every argument is a file name, so a file whose name starts with a
// dash can still be joined.
#pragma once

#include "src/media/join/JoinMetadata.h"
#include "src/media/join/OutputEncoding.h"
#include "src/media/list/ListSortOrder.h"

#include "platform/media/loudness/LoudnessGains.h"

#include <optional>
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
    // --title, --artist, --album, --no-chapters, --chapters, --cover and --no-cover.
    OutputDescription description;
    // --sort: the order of the inputs once folders are listed; none keeps the order given.
    std::optional<ListSort> sort;
    // --chapters-file: the file naming the chapters, empty when none.
    std::string chaptersFile;
    // --format, --bitrate and --quality, as typed (checked against OUTPUT by OutputEncoding).
    OutputEncodingRequest encoding;
    // --loudness, --target and --true-peak.
    LoudnessTarget loudness;
    // Why the usage is wrong, empty when only file names are missing.
    std::string problem;

    static JoinArguments Parse(const std::vector<std::string>& arguments);
};
