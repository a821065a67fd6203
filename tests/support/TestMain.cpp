// Every test program starts here: a private configuration and temporary folder for the
// process, headless Qt and silent SDL, then GoogleTest.
#include "tests/support/MediaCache.h"

#include "platform/system/FaultPoints.h"
#include "tests/support/SkipRule.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Generated media is shared by every test program of the run, so it lives in the run's
    // temporary folder rather than the private one each process gets below.
    setenv("TESSARO_TEST_MEDIA_CACHE", MediaCacheFolder().c_str(), 0);
    const auto base = std::filesystem::temp_directory_path() /
        ("tessaro-test-" + std::to_string(getpid()) + "-" + std::to_string(std::rand()));
    std::filesystem::create_directories(base / "config");
    std::filesystem::create_directories(base / "tmp");
    std::filesystem::create_directories(base / "home" / "Music");
    setenv("XDG_CONFIG_HOME", (base / "config").c_str(), 1);
    setenv("TMPDIR", (base / "tmp").c_str(), 1);
    setenv("HOME", (base / "home").c_str(), 1);
    setenv("XDG_MUSIC_DIR", (base / "home" / "Music").c_str(), 1);

    // Fault points count calls from here on (the shipped program never asks them to).
    FaultPoints::Clear();
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    auto* skips = new SkipRecorder; // owned by GoogleTest once appended
    ::testing::UnitTest::GetInstance()->listeners().Append(skips);
    int result = RUN_ALL_TESTS();
    if (std::getenv("CI")) {
        std::ifstream listFile(TESSARO_SKIP_ALLOW_LIST);
        const std::string allowList((std::istreambuf_iterator<char>(listFile)), std::istreambuf_iterator<char>());
        for (const std::string& test : UnallowedSkips(skips->Skipped(), allowList)) {
            std::cerr << "skipped in CI and not on " << TESSARO_SKIP_ALLOW_LIST << ": " << test << "\n";
            result = 1;
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
    return result;
}
