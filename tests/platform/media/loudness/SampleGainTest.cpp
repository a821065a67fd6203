// Scaling integer PCM: rounding, saturation at full scale, both sample widths, and a gain of
// one that leaves every byte alone.
#include "platform/media/loudness/SampleGain.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(SampleGainTest, ScalesRoundsAndSaturates)
{
    struct Case {
        double gain;
        std::vector<std::int16_t> in;
        std::vector<std::int16_t> out;
    };
    // The halves show the rounding: 1001 and -1001 halve to 500 and -500 while 3 halves to 2, so
    // an exact half goes to the even neighbour; doubling 20000 saturates at 32767 and -20000 at
    // -32768.
    const Case cases[] = {
        {2.0, {1000, -1000, 20000, -20000}, {2000, -2000, 32767, -32768}},
        {0.5, {1001, -1001, 3, -32768}, {500, -500, 2, -16384}},
        {1.0, {12345, -32768, 32767, 0}, {12345, -32768, 32767, 0}},
        {0.0, {12345, -32768}, {0, 0}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.gain);
        std::vector<std::int16_t> samples = test.in;
        // Two channels of 16 bits, so the count passed is frames, half the number of int16 values.
        SampleGain::Apply(PcmFormat{44100, 2, 16}, reinterpret_cast<std::uint8_t*>(samples.data()),
                          static_cast<std::int64_t>(samples.size() / 2), test.gain);
        EXPECT_EQ(samples, test.out);
    }
}

TEST(SampleGainTest, EightBitSamplesScaleAroundTheirMiddle)
{
    // Unsigned 8-bit samples sit around 128: 138 is 10 above and becomes 148, while 250 and 5
    // would pass 255 and 0 and are clamped there.
    std::vector<std::uint8_t> samples = {128, 138, 118, 250, 5};
    SampleGain::Apply(PcmFormat{8000, 1, 8}, samples.data(), 5, 2.0);
    EXPECT_EQ(samples, (std::vector<std::uint8_t>{128, 148, 108, 255, 0}));
}

} // namespace
