// The command-line join: `tessaro-join [OPTION]... [--] OUTPUT INPUT...` joins the inputs in order
// into OUTPUT through the same timeline, render graph and hand-off as the Join command, waiting
// for the graph's completion on the calling thread. The file is written beside OUTPUT and
// renamed over it only when complete, so a failure leaves the old OUTPUT as it was. SIGINT and
// SIGTERM stop the join as the Stop button does: the shorter file replaces OUTPUT. Any failure
// is one line on the error stream, file names in it with their odd bytes and line breaks as
// \xHH; the media libraries' own lines appear only with --verbose. --help and --version answer
// on the output stream. While the join runs, its progress is one line on the error stream when
// the caller asks for it (a terminal), ended before any message.
#pragma once

#include "src/media/join/JoinMetadata.h"
#include "src/media/join/JoinProgressLine.h"

#include <iosfwd>
#include <string>
#include <vector>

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
    int Join(const std::string& outputPath, const std::vector<std::string>& inputPaths,
             const OutputDescription& description);
    // Reports a join stopped by `signal` after its graph ran; `written` is the finalized file's
    // length (0 when it holds no sound).
    int Stopped(int signal, const std::string& outputPath, double writtenSeconds);

    std::ostream& m_output;
    std::ostream& m_errors;
    // The files of the join, shown escaped wherever a failure line names them.
    std::vector<std::string> m_names;
    const ProgressDisplay m_progress;
};
