// The command-line join: `tessaro-join [OPTION]... [--] OUTPUT INPUT...` lists the inputs
// (a folder stands for its files), measures them and joins them in order into OUTPUT with the same JoinJob as the
// window's Join command, waiting for it on the calling thread. It keeps only its arguments, its signals and its lines:
// OUTPUT is replaced only by a complete join, or by the shorter file a signal leaves (SIGINT,
// SIGTERM and SIGHUP stop the join as the Stop button does, however often they come). Any
// failure is one line on the error stream, file names in it with their odd bytes and line
// breaks as \xHH; the media libraries' own lines appear only with --verbose. --help and
// --version answer on the output stream. While the join runs, its progress is one line on the
// error stream when the caller asks for it (a terminal), ended before any message.
#pragma once

#include "src/media/join/JoinMetadata.h"
#include "src/media/join/JoinProgressLine.h"
#include "src/media/join/OutputEncoding.h"

#include "platform/media/loudness/LoudnessGains.h"
#include "platform/system/WinTypes.h"

#include <iosfwd>
#include <string>
#include <vector>

struct JoinArguments;

class CommandLineJoin {
public:
    CommandLineJoin(std::ostream& output, std::ostream& errors, ProgressDisplay progress = ProgressDisplay::Nothing)
        : m_output(output), m_errors(errors), m_progress(progress)
    {
    }

    // Exit status: 0 when OUTPUT is complete, 1 on a failure, 2 on wrong usage, 128 + the
    // signal's number when a signal stopped the join.
    int Run(const std::vector<std::string>& arguments);

private:
    int Fail(const std::string& line);
    int Join(const JoinArguments& arguments);
    // Fills `durations` with the inputs' lengths in list order; false when one was refused or
    // a signal came, with its line written and the exit status in `status`.
    bool Measure(const std::string& outputPath, const std::vector<std::string>& inputPaths,
                 std::vector<REFERENCE_TIME>& durations, int& status);
    int Stopped(int signal, const std::string& stoppedText);

    std::ostream& m_output;
    std::ostream& m_errors;
    // The files of the join, shown escaped wherever a line names them.
    std::vector<std::string> m_names;
    const ProgressDisplay m_progress;
    // --verbose: the media libraries' lines and each item's loudness and gain.
    bool m_verbose = false;
};
