/*
 * Answers two questions about a join's output path: whether it names one of the inputs, by file
 * identity when it exists and by normalised absolute spelling otherwise, and whether what is there
 * forbids replacing it.
 */
#include "src/media/join/OutputPathGuard.h"

#include <sys/stat.h>

#include <filesystem>

bool OutputPathGuard::IsOneOf(const std::string& outputPath, std::span<const std::string> inputPaths)
{
    std::error_code error;
    const bool outputExists = std::filesystem::exists(outputPath, error);
    const auto outputNormal = std::filesystem::absolute(outputPath, error).lexically_normal();
    for (const std::string& input : inputPaths) {
        if (outputExists && std::filesystem::equivalent(outputPath, input, error)) {
            return true;
        }
        if (std::filesystem::absolute(input, error).lexically_normal() == outputNormal) {
            return true;
        }
    }
    return false;
}

std::string OutputPathGuard::RefusalOfExisting(const std::string& outputPath)
{
    struct stat status { };
    // A path stat cannot reach, such as a missing file or a dangling link, or a regular file
    // reached through links gives "", so only other kinds of file are refused.
    if (stat(outputPath.c_str(), &status) != 0 || S_ISREG(status.st_mode)) {
        return {};
    }
    const char* what = "not a regular file";
    if (S_ISDIR(status.st_mode)) {
        what = "a folder";
    } else if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) {
        what = "a device";
    } else if (S_ISFIFO(status.st_mode)) {
        what = "a FIFO";
    } else if (S_ISSOCK(status.st_mode)) {
        what = "a socket";
    }
    return "The output " + outputPath + " is " + what +
        ", not a regular file, and is never replaced. Please choose another output file.";
}
