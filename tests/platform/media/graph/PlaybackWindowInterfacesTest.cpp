// The window and volume interfaces a player asks a playback graph for: present on every
// graph, and answering E_NOINTERFACE for the window when the graph has no video renderer.
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/GraphInterfaces.h"
#include "platform/media/MediaClasses.h"
#include "platform/media/MediaErrors.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The narrow path is widened one char per wide char, which keeps ASCII paths intact. EXPECT is
// used rather than ASSERT because gtest's ASSERT can only return from void functions.
ComPtr<IGraphBuilder> RenderedGraph(const std::string& path)
{
    ComPtr<IGraphBuilder> graph;
    EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&graph)), S_OK);
    const std::wstring wide(path.begin(), path.end());
    EXPECT_EQ(graph->RenderFile(wide.c_str(), nullptr), S_OK);
    return graph;
}

TEST(PlaybackWindowInterfacesTest, AudioOnlyGraphHasNoVideoWindow)
{
    TempFolder folder;
    auto graph = RenderedGraph(MakeToneFile(folder.File("a.wav"), {ToneKind::Wav, 440.0, 0.5, 44100, 2}));
    // Every interface must be obtainable even on an audio-only graph. Only the calls that need a
    // video renderer answer E_NOINTERFACE.
    auto window = graph.As<IVideoWindow>();
    auto video = graph.As<IBasicVideo>();
    auto audio = graph.As<IBasicAudio>();
    ASSERT_TRUE(window && video && audio);
    EXPECT_TRUE(graph.As<IMediaControl>() && graph.As<IMediaEventEx>() && graph.As<IMediaSeeking>());
    // The 7 is not a valid visibility value, so it shows whether the call wrote anything.
    long visible = 7;
    EXPECT_EQ(window->get_Visible(&visible), E_NOINTERFACE);
    EXPECT_EQ(window->put_Visible(OAFALSE), E_NOINTERFACE);
    EXPECT_EQ(window->put_Owner(0), E_NOINTERFACE);
    long width = 0;
    long height = 0;
    EXPECT_EQ(video->GetVideoSize(&width, &height), E_NOINTERFACE);
}

TEST(PlaybackWindowInterfacesTest, VideoGraphKeepsWindowSettingsAndVolume)
{
    TempFolder folder;
    auto graph = RenderedGraph(MakeToneFile(folder.File("v.mp4"), {ToneKind::Mp4WithVideo, 440.0, 1.0, 44100, 2}));
    auto window = graph.As<IVideoWindow>();
    ASSERT_TRUE(window);
    long visible = 7;
    // A rendered video window starts hidden, and each put value must read back unchanged. The
    // owner handle 1234 is stored as given.
    EXPECT_EQ(window->get_Visible(&visible), S_OK);
    EXPECT_EQ(visible, OAFALSE);
    EXPECT_EQ(window->put_Visible(OATRUE), S_OK);
    EXPECT_EQ(window->get_Visible(&visible), S_OK);
    EXPECT_EQ(visible, OATRUE);
    EXPECT_EQ(window->put_Owner(1234), S_OK);
    OAHWND owner = 0;
    EXPECT_EQ(window->get_Owner(&owner), S_OK);
    EXPECT_EQ(owner, 1234);

    auto audio = graph.As<IBasicAudio>();
    ASSERT_TRUE(audio);
    // 1 and -10001, just outside zero and -10000, are refused and leave the earlier -2500 in
    // place.
    EXPECT_EQ(audio->put_Volume(-2500), S_OK);
    EXPECT_EQ(audio->put_Volume(1), E_INVALIDARG);
    EXPECT_EQ(audio->put_Volume(-10'001), E_INVALIDARG);
    long volume = 0;
    EXPECT_EQ(audio->get_Volume(&volume), S_OK);
    EXPECT_EQ(volume, -2500);
}

} // namespace
