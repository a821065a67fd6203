// RenderFile on generated media: the stop position is the file's exact length, files that
// cannot be played are refused, and a rendered graph plays to its end.
#include "tests/platform/media/graph/TestFilters.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TempFolder.h"

#include "platform/com/ComRuntime.h"
#include "platform/media/MediaClasses.h"
#include "platform/media/MediaErrors.h"
#include "platform/media/decode/MediaFile.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// NewGraph creates a fresh filter graph manager. A creation failure is recorded but not fatal.
ComPtr<IGraphBuilder> NewGraph()
{
    ComPtr<IGraphBuilder> graph;
    EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&graph)), S_OK);
    return graph;
}

// Each char becomes one wchar_t, which suits the generated single-byte paths.
std::wstring Wide(const std::string& path)
{
    return std::wstring(path.begin(), path.end());
}

// The fixture generates the media files once per suite into one shared temp folder.
// TearDownTestSuite deletes the folder object, and the strings hold the paths MakeToneFile
// returned.
class RenderFile : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_folder = new TempFolder();
        // The durations are 2 s, 3 s, 1 s, 0.5 s and 0.3 s, in the order listed.
        s_wav = MakeToneFile(s_folder->File("tone.wav"), {ToneKind::Wav, 440.0, 2.0});
        s_mp3 = MakeToneFile(s_folder->File("tone.mp3"), {ToneKind::Mp3VbrNoXing, 440.0, 3.0});
        s_movie = MakeToneFile(s_folder->File("movie.mp4"), {ToneKind::Mp4WithVideo, 440.0, 1.0});
        s_silentMovie = MakeToneFile(s_folder->File("silent.mp4"), {ToneKind::VideoOnly, 440.0, 0.5});
        s_short = MakeToneFile(s_folder->File("short.wav"), {ToneKind::Wav, 440.0, 0.3});
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }

    static inline TempFolder* s_folder = nullptr;
    static inline std::string s_wav;
    static inline std::string s_mp3;
    static inline std::string s_movie;
    static inline std::string s_silentMovie;
    static inline std::string s_short;
};

TEST_F(RenderFile, StopPositionIsTheFilesExactLength)
{
    // For each file, the graph's stop position must equal the duration MediaFile measures for the
    // same file, opened on its own. A failed Open returns null, which stops this test.
    for (const std::string& path : {s_wav, s_mp3, s_movie, s_silentMovie}) {
        SCOPED_TRACE(path);
        HRESULT error = S_OK;
        auto file = MediaFile::Open(path, &error);
        ASSERT_TRUE(file);
        auto graph = NewGraph();
        ASSERT_EQ(graph->RenderFile(Wide(path).c_str(), nullptr), S_OK);
        ComPtr<IMediaSeeking> seeking;
        ASSERT_EQ(graph->QueryInterface(IID_PPV_ARGS(&seeking)), S_OK);
        LONGLONG stop = 0;
        ASSERT_EQ(seeking->GetStopPosition(&stop), S_OK);
        EXPECT_EQ(stop, file->MeasureDuration());
    }
    // This pins one known number: a two-second WAV must give exactly 2 * kUnitsPerSecond.
    auto graph = NewGraph();
    ASSERT_EQ(graph->RenderFile(Wide(s_wav).c_str(), nullptr), S_OK);
    ComPtr<IMediaSeeking> seeking;
    graph->QueryInterface(IID_PPV_ARGS(&seeking));
    LONGLONG stop = 0;
    seeking->GetStopPosition(&stop);
    EXPECT_EQ(stop, 2 * kUnitsPerSecond) << "a two-second WAV";
}

TEST_F(RenderFile, RefusesWhatCannotBePlayed)
{
    const std::string empty = MakeTextFile(s_folder->File("empty.mp3"), "");
    const std::string text =
        MakeTextFile(s_folder->File("notes.mp3"), "These are not the sounds you are looking for.\n");
    const std::string image = MakeStillImage(s_folder->File("picture.png"));
    const std::string truncated = MakeTruncatedCopy(s_movie, s_folder->File("cut.mp4"), 200);
    // The inputs are an empty file, text, a still image, a movie cut to 200 bytes, and a path that
    // does not exist. Each must fail, and no "Audio Renderer" may be left in the graph afterwards.
    for (const std::string& path : {empty, text, image, truncated, s_folder->File("missing.wav")}) {
        auto graph = NewGraph();
        EXPECT_TRUE(FAILED(graph->RenderFile(Wide(path).c_str(), nullptr))) << path;
        ComPtr<IBaseFilter> leftover;
        EXPECT_EQ(graph->FindFilterByName(L"Audio Renderer", &leftover), VFW_E_NOT_FOUND) << path;
    }
}

// Files whose headers pass but whose sound does not decode at all.
std::vector<std::string> MakeUndecodableSound(TempFolder& folder)
{
    const std::string wav = MakeToneFile(folder.File("good.wav"), {ToneKind::Wav, 440.0, 1.0});
    const std::string flac = MakeToneFile(folder.File("good.flac"), {ToneKind::Flac, 440.0, 1.0});
    const std::string ogg = MakeToneFile(folder.File("good.ogg"), {ToneKind::OggVorbis, 440.0, 1.0});
    // FindInFile returns npos when the bytes are not found. That is only recorded here, so a later
    // patch offset would then be wrong.
    const std::size_t setup = FindInFile(ogg, std::string("\x05vorbis"));
    EXPECT_NE(setup, std::string::npos);
    const std::size_t flacFrames = FindInFile(flac, std::string("\xff\xf8"));
    EXPECT_NE(flacFrames, std::string::npos);
    // Each entry is a patched or truncated copy of a good file, so the header still parses while
    // the sound behind it cannot be decoded.
    return {
        // The channel count field: 65535 channels.
        MakePatchedCopy(wav, folder.File("channels.wav"), 22, std::string("\xff\xff")),
        // The codebooks of the setup header, overwritten.
        MakePatchedCopy(ogg, folder.File("setup.ogg"), setup + 7, std::string(64, '\x55')),
        // Block size 0 in the stream information.
        MakePatchedCopy(flac, folder.File("blocksize.flac"), 8, std::string(4, '\0')),
        // The headers and nothing after them.
        MakeTruncatedCopy(flac, folder.File("headers-only.flac"), flacFrames + 6),
    };
}

TEST_F(RenderFile, RefusesSoundThatDoesNotDecode)
{
    // Every file from MakeUndecodableSound must make RenderFile fail.
    for (const std::string& path : MakeUndecodableSound(*s_folder)) {
        auto graph = NewGraph();
        EXPECT_TRUE(FAILED(graph->RenderFile(Wide(path).c_str(), nullptr))) << path;
    }
    // A video without any sound stays playable.
    auto graph = NewGraph();
    EXPECT_EQ(graph->RenderFile(Wide(s_silentMovie).c_str(), nullptr), S_OK);
}

TEST_F(RenderFile, ARenderedGraphPlaysToItsEnd)
{
    // Both a short sound and a video without sound must run to EC_COMPLETE. Stop is capped at 10 s
    // so a hang fails the test instead of blocking it.
    for (const std::string& path : {s_short, s_silentMovie}) {
        SCOPED_TRACE(path);
        auto graph = NewGraph();
        ASSERT_EQ(graph->RenderFile(Wide(path).c_str(), nullptr), S_OK);
        ComPtr<IMediaControl> control;
        ComPtr<IMediaEventEx> events;
        graph->QueryInterface(IID_PPV_ARGS(&control));
        graph->QueryInterface(IID_PPV_ARGS(&events));
        ASSERT_EQ(control->Run(), S_OK);
        const auto end = WaitForEnd(events.Get());
        RunCapped([&] { control->Stop(); }, 10s, "IMediaControl::Stop");
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(end->code, EC_COMPLETE);
    }
}

} // namespace
