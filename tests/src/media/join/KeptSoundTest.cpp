// What a stopped join says its file holds: the sound, not the length players show, which also
// counts the coder's two warm-up frames ahead of it; the same figure a list measures the file at.
#include "src/media/join/KeptSound.h"

#include "platform/media/encode/WmaFileEncoder.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TonePcm.h"

#include <gtest/gtest.h>

namespace {

// Writes `frames` of a tone at `rate` the way the mux does and returns the file's path.
std::string WriteWma(const TempFolder& folder, int rate, int channels, long long frames)
{
    const std::string path = folder.File("kept-" + std::to_string(rate) + "-" + std::to_string(frames) + ".wma");
    HRESULT hr = E_FAIL;
    auto encoder = WmaFileEncoder::Create(path, static_cast<DWORD>(rate), static_cast<WORD>(channels), 16, &hr);
    EXPECT_TRUE(encoder) << std::hex << hr;
    if (encoder) {
        const auto pcm = TonePcm({rate, channels, 16, 440.0, 1000.0, PcmTone::Shape::Cosine}, 0, frames);
        EXPECT_EQ(encoder->Write(pcm.data(), pcm.size()), S_OK);
        EXPECT_EQ(encoder->Finish(), S_OK);
    }
    return path;
}

} // namespace

TEST(KeptSoundTest, SpeaksOfTheSoundAndKeepsNoFileOfTheLeadAlone)
{
    TempFolder folder;
    struct Case {
        int rate;
        int channels;
        long long frames;
    };
    // Each rate has its own coder frame, so its own lead; a few frames of sound are not worth
    // keeping, although the stated length with the lead is longer than the least kept.
    const Case cases[] = {{44100, 2, 44100 * 2 + 777},
                          {22050, 1, 22050 / 2},
                          {8000, 2, 8000 * 3},
                          {44100, 2, 0},
                          {44100, 2, 441},
                          {8000, 1, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.frames << " frames");
        const std::string path = WriteWma(folder, c.rate, c.channels, c.frames);
        const auto kept = KeptSound(path);
        const double seconds = static_cast<double>(c.frames) / c.rate;
        if (seconds < 0.05) {
            EXPECT_FALSE(kept.has_value()) << kept.value_or(0);
            continue;
        }
        ASSERT_TRUE(kept.has_value());
        EXPECT_NEAR(static_cast<double>(*kept) / kUnitsPerSecond, seconds, 1e-6);
    }
}
