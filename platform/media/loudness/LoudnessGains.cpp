/*
 * Turns measured figures into linear gains. The decibel gap between the target and each item's
 * loudness, or the items' combined loudness, becomes a factor, which Capped then holds under the
 * true-peak ceiling.
 */
#include "platform/media/loudness/LoudnessGains.h"

#include <algorithm>
#include <cmath>

namespace {

// Example: wanted 2.0, peak 0.7 and ceiling 0.841 (-1.5 dBTP) give 1.20. With peak 0.95 the
// ceiling allows only 0.886, so the gain stays 1.0. A wanted 0.5 always passes. A zero peak needs
// no cap.
double Capped(double wanted, double truePeak, double ceiling)
{
    if (truePeak <= 0.0) {
        return wanted;
    }
    // Never above what the ceiling allows, never below leaving the item as it is.
    return std::min(wanted, std::max(ceiling / truePeak, std::min(wanted, 1.0)));
}

} // namespace

// A gain of 0 gives -infinity.
double LoudnessGains::ToDecibels(double gain)
{
    return 20.0 * std::log10(gain);
}

double LoudnessGains::FromDecibels(double decibels)
{
    return std::pow(10.0, decibels / 20.0);
}

double LoudnessGains::Combined(const std::vector<const ItemLoudness*>& items)
{
    std::vector<const BlockHistogram*> blocks;
    for (const ItemLoudness* item : items) {
        if (item) {
            blocks.push_back(&item->blocks);
        }
    }
    return BlockHistogram::IntegratedLoudness(blocks);
}

std::vector<double> LoudnessGains::Compute(const LoudnessTarget& target, const std::vector<const ItemLoudness*>& items)
{
    std::vector<double> gains(items.size(), 1.0);
    const double ceiling = FromDecibels(target.ceilingDbtp);
    switch (target.mode) {
    case LoudnessMode::Off:
        break;
    case LoudnessMode::Items:
        for (std::size_t i = 0; i < items.size(); ++i) {
            // Silence's -infinity is not finite, so such an item keeps 1.0. A target of -18 with
            // an item at -23 gives +5 dB, about 1.778.
            if (items[i] && std::isfinite(items[i]->integrated)) {
                gains[i] = Capped(FromDecibels(target.lufs - items[i]->integrated), items[i]->truePeak, ceiling);
            }
        }
        break;
    case LoudnessMode::Book: {
        const double whole = Combined(items);
        if (!std::isfinite(whole)) {
            break;
        }
        // The loudest peak among the measured items caps the one shared gain.
        double truePeak = 0.0;
        for (const ItemLoudness* item : items) {
            if (item) {
                truePeak = std::max(truePeak, item->truePeak);
            }
        }
        const double gain = Capped(FromDecibels(target.lufs - whole), truePeak, ceiling);
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i]) {
                gains[i] = gain;
            }
        }
        break;
    }
    }
    return gains;
}
