// The tests' one tone detector: the Goertzel power of one frequency over a run of samples.
// Sample sources differ (16-bit files, decoded float), so the samples come from a callable.
// Test threads only.
#pragma once

#include <cmath>
#include <cstddef>

// Unnormalised power of `frequency` over `frames` values `valueAt(0)` .. `valueAt(frames - 1)`
// (full scale 1.0). Divided by the window length squared, a sine of amplitude A gives about
// A * A / 4 and silence 0.
template <typename ValueAt>
double GoertzelPower(std::size_t frames, int rate, double frequency, ValueAt valueAt)
{
    const double coefficient = 2.0 * std::cos(2.0 * M_PI * frequency / rate);
    double previous = 0.0;
    double beforePrevious = 0.0;
    for (std::size_t frame = 0; frame < frames; ++frame) {
        const double current = valueAt(frame) + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    return previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
}
