// The command-line join: `tessaro-join OUTPUT INPUT...` joins the inputs in order into OUTPUT
// through the same timeline, render graph and hand-off as the Join command, waiting for the
// graph's completion on the calling thread. Any failure is one line on the error stream.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

class CommandLineJoin {
public:
    CommandLineJoin(std::ostream& errors) : m_errors(errors) {}

    // Exit status: 0 when OUTPUT is complete, 1 on a failure, 2 on wrong usage.
    int Run(const std::vector<std::string>& arguments);

private:
    int Fail(const std::string& line);
    int Join(const std::string& outputPath, const std::vector<std::string>& inputPaths);

    std::ostream& m_errors;
};
