// LoudnessGains: the one linear gain each item of a join is scaled by. `Items` brings every
// item's integrated loudness to the target; `Book` brings the loudness of all items together
// to it with one gain, so their differences stay. A gain never lifts an item's true peak over
// the ceiling, but it is not made lower than leaving the item alone would be; an item without
// a figure (silence, or nothing measured) keeps its level. Plain functions; any thread.
#pragma once

#include "platform/media/loudness/ItemLoudness.h"

#include <vector>

enum class LoudnessMode { Off, Items, Book };

struct LoudnessTarget {
    LoudnessMode mode = LoudnessMode::Off;
    double lufs = -18.0;
    double ceilingDbtp = -1.5;
};

class LoudnessGains {
public:
    // One gain an item, in order; nullptr for an item that was not measured.
    static std::vector<double> Compute(const LoudnessTarget& target, const std::vector<const ItemLoudness*>& items);
    // The loudness of the items together (gated over all their blocks).
    static double Combined(const std::vector<const ItemLoudness*>& items);

    static double ToDecibels(double gain);
    static double FromDecibels(double decibels);
};
