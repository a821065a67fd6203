// A fresh, private hive for each registry test: XDG_CONFIG_HOME points at a new temporary
// folder for the test's duration, and every fault point is cleared afterwards.
#pragma once

#include "platform/system/FaultPoints.h"
#include "platform/system/Registry.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

// Each test gets its own TempFolder as the config root, so every store built from HivePath() works
// on a hive no other test sees, and whatever value the variable had before is put back afterwards.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The earlier value is saved before it is overwritten; a variable set to an empty string
        // still gives a non-null pointer, so it comes back as empty rather than unset.
        if (const char* previous = std::getenv("XDG_CONFIG_HOME")) {
            m_previous = previous;
        }
        setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
    }
    void TearDown() override
    {
        // Clearing here keeps a fault armed by one test from reaching the next, even when that
        // test ended early on a failed assertion.
        FaultPoints::Clear();
        if (m_previous) {
            setenv("XDG_CONFIG_HOME", m_previous->c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
    }

    // Only builds the path; tests that write the hive themselves create HiveFolder() first.
    std::string HivePath() const { return m_config.File("tessaro/registry.txt"); }
    std::string HiveFolder() const { return m_config.File("tessaro"); }

    // Binary mode keeps "\r\n" as written; a file that cannot be opened reads as an empty string.
    static std::string ReadText(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    static void WriteText(const std::string& path, const std::string& text)
    {
        // trunc drops any earlier contents, so the file holds exactly the given text.
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << text;
    }

    TempFolder m_config;

private:
    // Left empty when the variable was unset before the test, which TearDown takes as the signal
    // to unset it again.
    std::optional<std::string> m_previous;
};
