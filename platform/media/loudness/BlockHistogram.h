// BlockHistogram: the gating blocks of a measurement (400 ms, every 100 ms) counted by their
// loudness in steps of a tenth of an LU from the absolute gate (-70 LUFS) to +30 LUFS. It is
// all that integrated loudness needs of a signal, so figures kept apart (a cache, two cores)
// add up to the loudness of their sum: the relative gate is applied over the merged counts.
// Plain value; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class BlockHistogram {
public:
    static constexpr double kAbsoluteGate = -70.0;
    static constexpr double kTop = 30.0;
    static constexpr int kBinsPerLu = 10;
    static constexpr int kBins = static_cast<int>((kTop - kAbsoluteGate) * kBinsPerLu);

    // Counts a block of `lufs`; below the absolute gate it is not counted.
    void Add(double lufs);
    void Merge(const BlockHistogram& other);
    std::uint64_t Blocks() const;
    // Gated integrated loudness of the counted blocks; -infinity when none passes the gates.
    double IntegratedLoudness() const;
    // Of several items together.
    static double IntegratedLoudness(const std::vector<const BlockHistogram*>& parts);

    // "bin:count bin:count ..." of the bins in use, and back; false on text that is not one.
    std::string Text() const;
    bool ReadText(const std::string& text);
    bool operator==(const BlockHistogram&) const = default;

private:
    std::vector<std::uint32_t> m_counts = std::vector<std::uint32_t>(kBins, 0);
};
