// The gain each item gets, in each mode, against the target and the true-peak ceiling.
#include "platform/media/loudness/LoudnessGains.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Gives one item its measured figures: the integrated loudness as given in LUFS, and the true peak
// turned from dBTP into the linear scale that ItemLoudness keeps.
ItemLoudness Item(double lufs, double truePeakDbtp)
{
    ItemLoudness item;
    item.integrated = lufs;
    item.truePeak = LoudnessGains::FromDecibels(truePeakDbtp);
    // Its blocks all at its loudness, so items together come out where the energies say.
    for (int block = 0; block < 100; ++block) {
        item.blocks.Add(lufs);
    }
    return item;
}

TEST(LoudnessGainsTest, EachModeAgainstTheTargetAndTheCeiling)
{
    // Minus infinity stands for a silent item, used as both its loudness and its peak.
    const double silence = -std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        LoudnessTarget target;
        std::vector<std::pair<double, double>> items; // LUFS, dBTP; NaN: not measured
        std::vector<double> decibels;                 // the gains
    };
    // NaN marks an item that was not measured; the loop below hands Compute a null pointer for it
    // instead of its figures.
    const double none = std::nan("");
    // Worked through with target -18 and ceiling -1.5: -30 LUFS needs +12 and its -20 peak lands
    // at -8; with a -6 dBTP peak the lift stops at -1.5 - (-6) = 4.5; at -20 LUFS with a 0 dBTP
    // peak the ceiling allows no lift and no cut comes of it, so 0; in book mode two -20 items
    // need +4, but the -4 peak allows only 2.5 to both.
    const Case cases[] = {
        {"items, each to the target",
         {LoudnessMode::Items, -18.0, -1.5},
         {{-30, -20}, {-15, -5}, {-23, -10}},
         {12, -3, 5}},
        {"items, the ceiling caps a lift", {LoudnessMode::Items, -18.0, -1.5}, {{-30, -6}}, {4.5}},
        {"items, an item over the ceiling is not made quieter to meet it",
         {LoudnessMode::Items, -18.0, -1.5},
         {{-20, 0}},
         {0}},
        {"items, an item over the ceiling still comes down to the target",
         {LoudnessMode::Items, -18.0, -1.5},
         {{-10, 0}},
         {-8}},
        {"items, silence and an item not measured keep their level",
         {LoudnessMode::Items, -18.0, -1.5},
         {{silence, silence}, {none, none}, {-24, -12}},
         {0, 0, 6}},
        {"book, equal items move together", {LoudnessMode::Book, -16.0, -1.5}, {{-20, -10}, {-20, -9}}, {4, 4}},
        {"book, the loudest peak caps the one gain",
         {LoudnessMode::Book, -16.0, -1.5},
         {{-20, -10}, {-20, -4}},
         {2.5, 2.5}},
        {"book, silence counts for nothing",
         {LoudnessMode::Book, -18.0, -1.5},
         {{-24, -12}, {silence, silence}},
         {6, 6}},
        {"off", {LoudnessMode::Off, -18.0, -1.5}, {{-30, -20}}, {0}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<ItemLoudness> items;
        for (const auto& [lufs, peak] : test.items) {
            items.push_back(Item(lufs, peak));
        }
        std::vector<const ItemLoudness*> figures;
        for (std::size_t i = 0; i < items.size(); ++i) {
            figures.push_back(std::isnan(test.items[i].first) ? nullptr : &items[i]);
        }
        // One gain comes back per entry, null entries included.
        const std::vector<double> gains = LoudnessGains::Compute(test.target, figures);
        ASSERT_EQ(gains.size(), test.decibels.size());
        for (std::size_t i = 0; i < gains.size(); ++i) {
            // The gains are linear; ToDecibels turns each back so it can be compared in dB within
            // 0.06.
            EXPECT_NEAR(LoudnessGains::ToDecibels(gains[i]), test.decibels[i], 0.06) << "item " << i;
        }
    }
}

} // namespace
