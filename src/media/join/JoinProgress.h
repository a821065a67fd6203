// How far a running join is and how long it may still take: the graph's position against the
// timeline's length, and the wall time since the join started. Both the window and the
// command line show it. Plain values; any thread.
#pragma once

#include "platform/system/WinTypes.h"

#include <optional>
#include <string>

class JoinProgress {
public:
    // `position` and `total` in 100 ns units; `elapsedSeconds` of wall time since the start.
    JoinProgress(REFERENCE_TIME position, REFERENCE_TIME total, double elapsedSeconds);

    // Written part of the timeline, 0 to 1 (1 for an empty timeline).
    double Fraction() const { return m_fraction; }
    // Whole percent, rounded down, so 100 means done.
    int Percent() const;
    // Seconds of sound written per second of wall time, once it can be told.
    std::optional<double> Speed() const;
    // Wall seconds still to go at the speed so far, once it can be told.
    std::optional<double> SecondsLeft() const;

    // "m:ss", or "h:mm:ss" from an hour on.
    static std::string FormatSeconds(double seconds);
    // The window's tip: "42% written, about 1:05 left", or "estimating" while it cannot be told.
    std::string TipText() const;
    // The command line's line: "42%  x12.3  1:05 left".
    std::string LineText() const;

private:
    double m_fraction = 0.0;
    double m_writtenSeconds = 0.0;
    double m_totalSeconds = 0.0;
    double m_elapsedSeconds = 0.0;
};
