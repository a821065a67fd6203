#include "src/media/join/OutputPathGuard.h"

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
