// The tests' one tone source: interleaved PCM (8-bit unsigned or 16-bit little-endian) of a
// half-scale tone, one frequency a channel. Sources, encoders and converters under test are
// all fed from it, so a test can compute exactly what any span of their input held.
// Pure functions; any thread.
#pragma once

#include "platform/system/WinTypes.h"

#include <vector>

struct PcmTone {
    enum class Shape { Sine, Cosine }; // cosine: the very first sample is loud

    int rate = 44100;
    int channels = 2;
    int bits = 16;
    double left = 440.0;
    double right = 1000.0; // every channel after the first
    Shape shape = Shape::Sine;
};

// Frames [firstFrame, firstFrame + frames) of `tone`.
std::vector<BYTE> TonePcm(const PcmTone& tone, long long firstFrame, long long frames);
