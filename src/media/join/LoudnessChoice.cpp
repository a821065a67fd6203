/*
 * Reads the loudness options of a command line into a LoudnessTarget: each Read writes its one
 * field only when the word is taken, and otherwise returns the refusal naming the option and its
 * bounds, leaving the target as it was.
 */
#include "src/media/join/LoudnessChoice.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// Whole word or nothing: "-23" gives -23, while "", "-23x", "nan" and "inf" give nothing; a NaN
// would otherwise pass the callers' bounds checks, as every comparison with it is false.
std::optional<double> Number(const std::string& word)
{
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    if (word.empty() || *end != '\0' || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::string Bounds(double lowest, double highest)
{
    char text[64];
    // %g keeps the bounds short: -40 and -5 give "from -40 to -5".
    std::snprintf(text, sizeof text, "from %g to %g", lowest, highest);
    return text;
}

} // namespace

std::string LoudnessChoice::ReadMode(const std::string& word, LoudnessTarget& target)
{
    if (word == "items") {
        target.mode = LoudnessMode::Items;
    } else if (word == "book") {
        target.mode = LoudnessMode::Book;
    } else if (word == "off") {
        target.mode = LoudnessMode::Off;
    } else {
        return "--loudness takes items, book or off, not " + word;
    }
    return {};
}

std::string LoudnessChoice::ReadTarget(const std::string& word, LoudnessTarget& target)
{
    const auto value = Number(word);
    if (!value || *value < kLowestTarget || *value > kHighestTarget) {
        return "--target takes a loudness " + Bounds(kLowestTarget, kHighestTarget) + " LUFS, not " + word;
    }
    target.lufs = *value;
    return {};
}

std::string LoudnessChoice::ReadCeiling(const std::string& word, LoudnessTarget& target)
{
    const auto value = Number(word);
    if (!value || *value < kLowestCeiling || *value > kHighestCeiling) {
        return "--true-peak takes a ceiling " + Bounds(kLowestCeiling, kHighestCeiling) + " dBTP, not " + word;
    }
    target.ceilingDbtp = *value;
    return {};
}
