/*
 * Counts blocks into bins of 0.1 LU above -70 LUFS and computes gated integrated loudness from the
 * counts alone, using each bin's centre as its blocks' loudness. Add, Merge and ReadText fill the
 * counts; IntegratedLoudness reads them, so merged histograms give the same answer as one built
 * from all the blocks.
 */
#include "platform/media/loudness/BlockHistogram.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace {

// The K-weighted mean square of a block and its loudness differ by this offset.
constexpr double kLoudnessOffset = -0.691;
constexpr double kRelativeGate = -10.0;

double BinLoudness(int bin)
{
    // The bin's centre: bin 470 is -70 + 47.05 = -22.95 LUFS.
    return BlockHistogram::kAbsoluteGate + (bin + 0.5) / BlockHistogram::kBinsPerLu;
}

// Inverse of Loudness: -0.691 LUFS is energy 1.
double Energy(double lufs)
{
    return std::pow(10.0, (lufs - kLoudnessOffset) / 10.0);
}

double Loudness(double energy)
{
    return kLoudnessOffset + 10.0 * std::log10(energy);
}

} // namespace

void BlockHistogram::Add(double lufs)
{
    // Written this way so NaN is dropped too.
    if (!(lufs >= kAbsoluteGate)) {
        return;
    }
    const int bin = static_cast<int>(std::floor((lufs - kAbsoluteGate) * kBinsPerLu));
    // -23 LUFS: (47 × 10) gives bin 470; anything at or above +30 falls in the top bin, 999.
    ++m_counts[static_cast<std::size_t>(std::min(bin, kBins - 1))];
}

void BlockHistogram::Merge(const BlockHistogram& other)
{
    for (std::size_t bin = 0; bin < m_counts.size(); ++bin) {
        m_counts[bin] += other.m_counts[bin];
    }
}

std::uint64_t BlockHistogram::Blocks() const
{
    std::uint64_t blocks = 0;
    for (const std::uint32_t count : m_counts) {
        blocks += count;
    }
    return blocks;
}

double BlockHistogram::IntegratedLoudness() const
{
    return IntegratedLoudness({this});
}

double BlockHistogram::IntegratedLoudness(const std::vector<const BlockHistogram*>& parts)
{
    const auto meanAbove = [&](int firstBin, double* mean) {
        double energy = 0.0;
        std::uint64_t blocks = 0;
        for (const BlockHistogram* part : parts) {
            for (int bin = firstBin; bin < kBins; ++bin) {
                const std::uint32_t count = part->m_counts[static_cast<std::size_t>(bin)];
                // Bins below the absolute gate were never counted, so the first pass is already
                // absolutely gated.
                energy += count * Energy(BinLoudness(bin));
                blocks += count;
            }
        }
        *mean = blocks == 0 ? 0.0 : energy / static_cast<double>(blocks);
        return blocks != 0;
    };
    double mean = 0.0;
    if (!meanAbove(0, &mean)) {
        return -std::numeric_limits<double>::infinity();
    }
    // The relative gate sits 10 LU below the loudness of all counted blocks.
    const double relativeGate = Loudness(mean) + kRelativeGate;
    // First bin whose centre is at or above the gate: gate -33 gives ceil(370 - 0.5) = 370 (centre
    // -32.95), while 369 (centre -33.05) is dropped; a gate under -70 clamps to bin 0.
    const int firstBin = std::max(0, static_cast<int>(std::ceil((relativeGate - kAbsoluteGate) * kBinsPerLu - 0.5)));
    if (!meanAbove(firstBin, &mean)) {
        return -std::numeric_limits<double>::infinity();
    }
    return Loudness(mean);
}

std::string BlockHistogram::Text() const
{
    std::ostringstream text;
    const char* separator = "";
    for (std::size_t bin = 0; bin < m_counts.size(); ++bin) {
        if (m_counts[bin] != 0) {
            // For example "470:3 471:5"; empty bins are left out, so an empty histogram gives "".
            text << separator << bin << ':' << m_counts[bin];
            separator = " ";
        }
    }
    return text.str();
}

bool BlockHistogram::ReadText(const std::string& text)
{
    // Read into a local copy so the counts stay untouched when the text is rejected; empty text
    // gives all zeros and true.
    std::vector<std::uint32_t> counts(kBins, 0);
    std::istringstream stream(text);
    std::string pair;
    while (stream >> pair) {
        char* end = nullptr;
        const unsigned long bin = std::strtoul(pair.c_str(), &end, 10);
        // The bin must be a number followed by ':' and below kBins.
        if (*end != ':' || bin >= counts.size()) {
            return false;
        }
        const char* countText = end + 1;
        const unsigned long count = std::strtoul(countText, &end, 10);
        // The count must be non-empty, end the token and fit 32 bits; a bin given twice keeps its
        // last count.
        if (end == countText || *end != '\0' || count > std::numeric_limits<std::uint32_t>::max()) {
            return false;
        }
        counts[bin] = static_cast<std::uint32_t>(count);
    }
    m_counts = std::move(counts);
    return true;
}
