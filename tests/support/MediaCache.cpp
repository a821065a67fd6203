#include "tests/support/MediaCache.h"
#include "tests/support/MediaFixtures.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// FNV-1a: the same key in every process and every run, unlike std::hash.
std::string KeyOf(const std::vector<std::string>& arguments, const std::string& extension)
{
    std::uint64_t hash = 14695981039346656037ull;
    const auto add = [&hash](const std::string& text) {
        for (const char byte : text) {
            hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211ull;
        }
        hash = (hash ^ 0xffu) * 1099511628211ull; // ends each word, so {"ab","c"} differs from {"a","bc"}
    };
    // Other libraries make other bytes, and tests may depend on them.
    add(std::to_string(avcodec_version()) + "/" + std::to_string(avformat_version()) + "/" +
        std::to_string(avutil_version()));
    for (const auto& argument : arguments) {
        add(argument);
    }
    add(extension);
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

} // namespace

std::string MediaCacheFolder()
{
    const char* folder = std::getenv("TESSARO_TEST_MEDIA_CACHE");
    if (folder && *folder) {
        return folder;
    }
    return (std::filesystem::temp_directory_path() / ("tessaro-test-media-" + std::to_string(getuid()))).string();
}

bool MakeCachedFfmpegOutput(const std::vector<std::string>& arguments, const std::string& path)
{
    namespace fs = std::filesystem;
    const std::string extension = fs::path(path).extension().string();
    const fs::path folder = MediaCacheFolder();
    std::error_code error;
    fs::create_directories(folder, error);
    chmod(folder.c_str(), 0700);
    const fs::path cached = folder / (KeyOf(arguments, extension) + extension);
    if (!fs::is_regular_file(cached, error)) {
        // ffmpeg picks the container by the extension, so the temporary name keeps it.
        static std::atomic<int> serial{0};
        const fs::path temporary = folder /
            (cached.stem().string() + ".part-" + std::to_string(getpid()) + "-" + std::to_string(serial++) + extension);
        std::vector<std::string> words = arguments;
        words.push_back(temporary.string());
        if (!RunFfmpeg(words)) {
            fs::remove(temporary, error);
            return false;
        }
        // Another program may have renamed the same result into place meanwhile; either is it.
        fs::rename(temporary, cached, error);
        if (error) {
            fs::remove(temporary, error);
            return false;
        }
    }
    return fs::copy_file(cached, path, fs::copy_options::overwrite_existing, error) && !error;
}
