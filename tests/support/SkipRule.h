// SkipRule: a test that skips itself passes in ctest's count, so in CI (the CI variable set) a
// skip fails the test program unless the test is on the allow-list (tests/skip-allow-list.txt:
// one "Suite.Test" a line, each with a comment saying why that skip is expected on a CI
// machine). Outside CI a skip stays a skip. Used by the test main on its own thread.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

// The skipped tests (full names) that `allowList` does not name; '#' starts a comment there.
std::vector<std::string> UnallowedSkips(const std::vector<std::string>& skipped, std::string_view allowList);

// Notes every skipped test of the run.
class SkipRecorder : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo& test) override;
    const std::vector<std::string>& Skipped() const { return m_skipped; }

private:
    std::vector<std::string> m_skipped;
};
