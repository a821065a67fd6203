/*
 * Names each folder by process id and an atomic counter, so folders of concurrent objects and
 * processes differ.
 */
#include "tests/support/TempFolder.h"

#include <atomic>
#include <unistd.h>

TempFolder::TempFolder()
{
    static std::atomic<int> serial{0};
    m_path = std::filesystem::temp_directory_path() /
        ("folder-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
    // Removes leftovers from an earlier process that had the same id.
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}
