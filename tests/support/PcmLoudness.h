// The loudness of decoded test sound measured with libebur128 directly, apart from the
// program's own measuring, and pink-noise items of a chosen loudness made with the ffmpeg tool.
// Test threads only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PcmLoudness {
    double lufs = 0.0;     // gated integrated loudness; -infinity for silence
    double truePeak = 0.0; // dBTP; -infinity for silence
};

// Of `frames` frames from `firstFrame` of interleaved 16-bit `samples`.
PcmLoudness MeasurePcmLoudness(const std::vector<std::int16_t>& samples, std::size_t firstFrame, std::size_t frames,
                               int rate = 44100, int channels = 2);
// Of several spans together (libebur128's loudness of several measurements).
double MeasureCombinedLoudness(const std::vector<std::int16_t>& samples,
                               const std::vector<std::pair<std::size_t, std::size_t>>& spans, int rate = 44100,
                               int channels = 2);

// A stereo 44.1 kHz FLAC file at `path` of `seconds` of pink noise scaled to about `lufs`,
// followed by `silentSeconds` of digital silence; fails the test and returns "" when the ffmpeg
// tool fails.
std::string MakePinkNoiseFile(const std::string& path, double lufs, double seconds, int seed,
                              double silentSeconds = 0.0);
