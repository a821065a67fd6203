/*
 * Checks that ApplyWaveFormatChoice turns three indices (rate, channels, bits) into the rate,
 * channel count, sample size and derived block size and byte rate, while keeping the tag and
 * cbSize.
 */
#include "src/media/join/WaveFormatChoice.h"

#include <gtest/gtest.h>

namespace {

TEST(WaveFormatChoiceTest, IndicesGiveTheWaveFormat)
{
    struct Case {
        WaveFormatChoice choice;
        DWORD rate;
        WORD channels;
        WORD bits;
        WORD blockAlign;
        DWORD bytesPerSecond;
    };
    // Block align is channels × bits / 8, and byte rate is rate × block align; 8000 Hz, 2
    // channels, 8 bits gives 2 and 16000. Out-of-range indices {7, -1, 9} give 44100 Hz, stereo,
    // 16 bits.
    const Case cases[] = {
        {{0, 0, 0}, 44100, 2, 16, 4, 176400}, {{1, 1, 1}, 22050, 1, 8, 1, 22050},    {{3, 0, 1}, 8000, 2, 8, 2, 16000},
        {{2, 1, 0}, 11025, 1, 16, 2, 22050},  {{7, -1, 9}, 44100, 2, 16, 4, 176400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 1, 1, 1, 1, 7};
        ApplyWaveFormatChoice(c.choice, format);
        EXPECT_EQ(format.nSamplesPerSec, c.rate);
        EXPECT_EQ(format.nChannels, c.channels);
        EXPECT_EQ(format.wBitsPerSample, c.bits);
        EXPECT_EQ(format.nBlockAlign, c.blockAlign);
        EXPECT_EQ(format.nAvgBytesPerSec, c.bytesPerSecond);
        // The tag and extra size stay as the wrapper reported them.
        EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_PCM);
        EXPECT_EQ(format.cbSize, 7);
    }
}

} // namespace
