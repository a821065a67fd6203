#include "src/media/join/JoinArguments.h"

JoinArguments JoinArguments::Parse(const std::vector<std::string>& arguments)
{
    JoinArguments parsed;
    std::vector<std::string> files;
    bool optionsEnded = false;
    bool help = false;
    bool version = false;
    for (const std::string& argument : arguments) {
        // A lone dash is a file name, as most tools read it.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            files.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            help = true;
        } else if (argument == "--version") {
            version = true;
        } else if (argument == "--verbose") {
            parsed.verbose = true;
        } else if (parsed.problem.empty()) {
            parsed.problem = "unknown option " + argument;
        }
    }
    // Asking for help always gets it, even beside a mistake.
    if (help) {
        parsed.request = JoinRequest::ShowHelp;
        return parsed;
    }
    if (!parsed.problem.empty()) {
        return parsed;
    }
    if (version) {
        parsed.request = JoinRequest::ShowVersion;
        return parsed;
    }
    if (files.size() < 2) {
        return parsed;
    }
    parsed.request = JoinRequest::Join;
    parsed.outputPath = files.front();
    parsed.inputPaths.assign(files.begin() + 1, files.end());
    return parsed;
}
