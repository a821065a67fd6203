// LoudnessChoice: the loudness a user may ask a join for, read from the words of a command
// line, with the bounds a target and a ceiling must keep. Each Read sets its part of the
// target and returns "" or, for a word it cannot take, the reason to show. Plain functions.
#pragma once

#include "platform/media/loudness/LoudnessGains.h"

#include <string>

class LoudnessChoice {
public:
    static constexpr double kLowestTarget = -40.0;
    static constexpr double kHighestTarget = -5.0;
    static constexpr double kLowestCeiling = -20.0;
    static constexpr double kHighestCeiling = 0.0;

    // "items", "book" or "off".
    static std::string ReadMode(const std::string& word, LoudnessTarget& target);
    // A number of LUFS within the target's bounds.
    static std::string ReadTarget(const std::string& word, LoudnessTarget& target);
    // A number of dBTP within the ceiling's bounds.
    static std::string ReadCeiling(const std::string& word, LoudnessTarget& target);
};
