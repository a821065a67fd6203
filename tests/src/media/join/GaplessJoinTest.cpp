#include "tests/src/media/join/JoinTestSupport.h"

#include "platform/com/ComRuntime.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;

class GaplessJoinTest : public ::testing::Test {
protected:
    void SetUp() override { CoInitialize(nullptr); }
    void TearDown() override { CoUninitialize(); }

    TempFolder folder;
};

// Where, within 50 ms of `expected`, tone `to` takes over from tone `from` in the decoded
// output: the centre of the first short window with sound in which `to` is the stronger.
// Both tones fill half of a window centred on the boundary, so the crossing is the boundary.
// -1 when it does not happen there.
double TakeOver(const std::vector<std::int16_t>& pcm, double from, double to, double expected)
{
    constexpr std::size_t kWindow = kRate / 250; // 4 ms, far wider than the tones' periods
    constexpr std::size_t kStep = 11;            // a quarter of a millisecond
    const auto first = static_cast<std::size_t>((expected - 0.05) * kRate);
    const auto last = static_cast<std::size_t>((expected + 0.05) * kRate);
    for (std::size_t start = first - kWindow / 2; start <= last - kWindow / 2; start += kStep) {
        if ((start + kWindow) * kChannels > pcm.size()) {
            break;
        }
        const std::int16_t* window = pcm.data() + start * kChannels;
        if (SignalPower(window, kWindow, kChannels) < 1e-4) {
            continue;
        }
        if (TonePower(window, kWindow, kChannels, kRate, to) > TonePower(window, kWindow, kChannels, kRate, from)) {
            return static_cast<double>(start + kWindow / 2) / kRate;
        }
    }
    return -1.0;
}

// Three items of exactly known length, each a kind whose container counts an encoder's delay
// or padding, joined back to back: each tone takes over where the one before ends and the
// whole is as long as the three.
TEST_F(GaplessJoinTest, ItemsAbutWithoutTheirEncodersPaddingBetweenThem)
{
    struct Case {
        const char* name; // also the stem of its files
        std::function<std::string(const std::string& stem, double tone, double seconds)> make;
    };
    const Case cases[] = {
        {"mp3",
         [&](const std::string& stem, double tone, double seconds) {
             return MakeToneFile(folder.File(stem + ".mp3"), {ToneKind::Mp3, tone, seconds, 44100, 2});
         }},
        {"m4a",
         [&](const std::string& stem, double tone, double seconds) {
             return MakeToneFile(folder.File(stem + ".m4a"), {ToneKind::M4aAac, tone, seconds, 44100, 2});
         }},
        {"opus",
         [&](const std::string& stem, double tone, double seconds) {
             return MakeToneFile(folder.File(stem + ".opus"), {ToneKind::OggOpus, tone, seconds, 48000, 2});
         }},
        // A file this program joined, joined again: its decoder's warm-up frames are stamped
        // ahead of its first sample, which still lands at the item's start.
        {"joined-wma",
         [&](const std::string& stem, double tone, double seconds) {
             const std::string wave =
                 MakeToneFile(folder.File(stem + ".wav"), {ToneKind::Wav, tone, seconds, 44100, 2});
             const std::string joined = folder.File(stem + ".wma");
             const JoinOutcome outcome = RunJoin(ProbeInputs({wave}), joined);
             EXPECT_EQ(outcome.finalEvent, EC_COMPLETE);
             return joined;
         }},
        {"flac-stating-1-hz",
         [&](const std::string& stem, double tone, double seconds) {
             const std::string flac =
                 MakeToneFile(folder.File(stem + ".flac"), {ToneKind::Flac, tone, seconds, 44100, 2});
             return MakeFlacWithHeaderRate(flac, folder.File(stem + "-damaged.flac"), 1);
         }},
    };
    const std::vector<double> tones{500.0, 1500.0, 3000.0};
    const std::vector<double> seconds{1.0, 0.75, 1.25};
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        std::vector<std::string> paths;
        for (std::size_t index = 0; index < tones.size(); ++index) {
            paths.push_back(item.make(item.name + std::to_string(index), tones[index], seconds[index]));
        }
        const auto inputs = ProbeInputs(paths);
        ASSERT_EQ(inputs.size(), paths.size());
        for (std::size_t index = 0; index < inputs.size(); ++index) {
            EXPECT_NEAR(inputs[index].duration / 1e7, seconds[index], 1e-6) << "item " << index;
        }
        const std::string output = folder.File(std::string(item.name) + ".wma");
        const JoinOutcome outcome = RunJoin(inputs, output);
        ASSERT_EQ(outcome.built, S_OK) << ::testing::PrintToString(outcome.Texts());
        ASSERT_EQ(outcome.finalEvent, EC_COMPLETE);

        const auto pcm = DecodeToPcm(output, kRate, kChannels);
        // Decoders play on through the last frame's padding and the frame of silence coded
        // after it: within two frames of the three lengths.
        EXPECT_NEAR(static_cast<double>(pcm.size() / kChannels) / kRate, 3.0, 2 * 2048.0 / kRate);
        double boundary = 0.0;
        for (std::size_t index = 0; index + 1 < tones.size(); ++index) {
            boundary += seconds[index];
            // A padding's silence or a priming between items would put the take-over late by
            // its length: 6.5 ms (Opus) and more.
            EXPECT_NEAR(TakeOver(pcm, tones[index], tones[index + 1], boundary), boundary, 0.002)
                << "boundary after item " << index;
        }
    }
}

} // namespace
