/*
 * Turns a position, a total and the elapsed wall time into a written fraction, a speed and a time
 * left, then formats them for the window's tip and the terminal line. The constructor clamps the
 * position into 0 to total and keeps everything in seconds. Speed estimates only after at least
 * one second of wall time, or at the end. SecondsLeft divides the unwritten seconds by that speed.
 */
#include "src/media/join/JoinProgress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Less than a second of wall time, or nothing written yet, says little about the speed.
constexpr double kShortestEstimateBase = 1.0;

} // namespace

JoinProgress::JoinProgress(REFERENCE_TIME position, REFERENCE_TIME total, double elapsedSeconds)
    : m_elapsedSeconds(std::max(elapsedSeconds, 0.0))
{
    // The position is clamped to the range from 0 to total. 30 s of a 120 s timeline gives a
    // fraction of 0.25, and a total of 0 or less counts as done.
    const REFERENCE_TIME written = std::clamp<REFERENCE_TIME>(position, 0, std::max<REFERENCE_TIME>(total, 0));
    m_fraction = total > 0 ? static_cast<double>(written) / static_cast<double>(total) : 1.0;
    m_writtenSeconds = static_cast<double>(written) / kUnitsPerSecond;
    m_totalSeconds = static_cast<double>(std::max<REFERENCE_TIME>(total, 0)) / kUnitsPerSecond;
}

int JoinProgress::Percent() const
{
    return static_cast<int>(std::floor(m_fraction * 100.0));
}

std::optional<double> JoinProgress::Speed() const
{
    // At the end the whole run is the measure, however short it was.
    const bool enoughTime = m_elapsedSeconds >= kShortestEstimateBase || (m_fraction >= 1.0 && m_elapsedSeconds > 0.0);
    if (!enoughTime || m_writtenSeconds <= 0.0) {
        return std::nullopt;
    }
    return m_writtenSeconds / m_elapsedSeconds;
}

std::optional<double> JoinProgress::SecondsLeft() const
{
    if (m_fraction >= 1.0) {
        return 0.0;
    }
    const auto speed = Speed();
    if (!speed) {
        return std::nullopt;
    }
    // If 30 s are written in 2 s, the speed is 15, and the 90 s still unwritten take 90 / 15 = 6
    // s.
    return (m_totalSeconds - m_writtenSeconds) / *speed;
}

std::string JoinProgress::FormatSeconds(double seconds)
{
    // Rounds up to whole seconds: 59.2 shows as "1:00", and 3725 shows as "1:02:05".
    const long long whole = static_cast<long long>(std::ceil(std::max(seconds, 0.0)));
    char text[32];
    if (whole >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole % 3600 / 60, whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    }
    return text;
}

std::string JoinProgress::TipText() const
{
    const std::string percent = std::to_string(Percent()) + "% written";
    const auto left = SecondsLeft();
    return left ? percent + ", about " + FormatSeconds(*left) + " left" : percent + ", estimating the time left";
}

std::string JoinProgress::LineText() const
{
    char percent[8];
    // The percent is right-aligned in three places, so 5 shows as "  5%" and the line does not
    // shift as the number grows.
    std::snprintf(percent, sizeof percent, "%3d%%", Percent());
    const auto speed = Speed();
    const auto left = SecondsLeft();
    if (!speed || !left) {
        // When the join is done but no speed is known, because no time has elapsed, the line shows
        // just the percent.
        return m_fraction >= 1.0 ? std::string(percent) : std::string(percent) + "  estimating";
    }
    char rate[32];
    std::snprintf(rate, sizeof rate, "x%.1f", *speed);
    return std::string(percent) + "  " + rate + "  " + FormatSeconds(*left) + " left";
}
