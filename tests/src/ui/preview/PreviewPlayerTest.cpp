// The preview player on real preview graphs (timeline, render engine, audio renderer): its
// hidden window, the end of the clip rewinding and pausing, the close request going to the
// owner, each failure box, and Close in every state.
#include "src/ui/preview/CPreviewPlayer.h"

#include "src/media/join/TimelineBuilder.h"
#include "src/res/ResourceIds.h"
#include "tests/src/media/join/RecordingMessageSink.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TempFolder.h"

#include "platform/com/ComRuntime.h"
#include "platform/media/MediaClasses.h"
#include "platform/system/FaultPoints.h"
#include "platform/ui/WindowClass.h"
#include "tests/support/ScriptedUiSeam.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Stands in for the main dialog: a plain window that keeps the commands it receives.
std::vector<WPARAM> g_ownerCommands;

// Keeps the wParam of every WM_COMMAND and hands every other message to the default procedure.
// SetUp clears the list before each test.
LRESULT OwnerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        g_ownerCommands.push_back(wParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A real preview graph: the program's timeline of one tone file, rendered to the speakers.
struct PreviewGraph {
    ComPtr<IAMTimeline> timeline;
    ComPtr<IRenderEngine> engine;
    ComPtr<IGraphBuilder> graph;

    // ScrapIt tears down the graph the engine built. After this body runs, the members are
    // released in reverse order: graph, engine, then timeline.
    ~PreviewGraph()
    {
        if (engine) {
            engine->ScrapIt();
        }
    }
};

class PreviewPlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &OwnerProcedure;
        windowClass.lpszClassName = "PreviewTestOwner";
        // The class is registered once for the suite. The result is not checked here; the window
        // creation in SetUp asserts on it instead.
        RegisterClassExA(&windowClass);
    }
    void SetUp() override
    {
        FaultPoints::Clear();
        g_ownerCommands.clear();
        // Without WS_VISIBLE the owner stays hidden; it only needs a handle that can receive
        // posted commands.
        m_owner = CreateWindowExA(0, "PreviewTestOwner", "Owner", WS_CAPTION, 200, 600, 400, 300, nullptr, nullptr,
                                  nullptr, nullptr);
        ASSERT_NE(m_owner, nullptr);
    }
    void TearDown() override
    {
        FaultPoints::Clear();
        DestroyWindow(m_owner);
    }

    // Builds a tone file of the given length and a one-entry timeline of exactly that duration. It
    // then has the engine take the timeline, connect its front end, render its output pins and
    // hand over its graph, in that order. An ASSERT failure returns early and leaves the remaining
    // members empty.
    void Build(PreviewGraph& preview, double seconds)
    {
        const std::string path = MakeToneFile(m_folder.File("tone.wav"), {ToneKind::Wav, 440.0, seconds, 44100, 2});
        const REFERENCE_TIME duration = static_cast<REFERENCE_TIME>(seconds * kUnitsPerSecond);
        RecordingMessageSink messages;
        TimelineBuilder builder(messages);
        const TimelineEntry entries[] = {{path.c_str(), duration}};
        REFERENCE_TIME total = 0;
        ASSERT_EQ(builder.Build(entries, preview.timeline, total), S_OK);
        ASSERT_EQ(CoCreateInstance(CLSID_RenderEngine, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&preview.engine)),
                  S_OK);
        ASSERT_EQ(preview.engine->SetTimelineObject(preview.timeline.Get()), S_OK);
        ASSERT_EQ(preview.engine->ConnectFrontEnd(), S_OK);
        ASSERT_EQ(preview.engine->RenderOutputPins(), S_OK);
        ASSERT_EQ(preview.engine->GetFilterGraph(&preview.graph), S_OK);
    }

    // GetState with a zero timeout gives the current state. The result is -1 when the graph has no
    // IMediaControl.
    static OAFilterState GraphState(IGraphBuilder* graph)
    {
        ComPtr<IMediaControl> control;
        OAFilterState state = -1;
        if (SUCCEEDED(graph->QueryInterface(IID_PPV_ARGS(&control)))) {
            control->GetState(0, &state);
        }
        return state;
    }
    static std::string Caption(HWND window)
    {
        char text[64] = {};
        // At most 63 characters are read; the buffer always stays terminated.
        GetWindowTextA(window, text, sizeof text);
        return text;
    }

    TempFolder m_folder;
    ScriptedUiSeam m_seam;
    HWND m_owner = nullptr;
};

TEST_F(PreviewPlayerTest, InitialWindowRectLiesAboveTheOwnerOrFallsBackWhenThereIsNoRoom)
{
    struct Case {
        const char* name;
        RECT workArea;
        RECT owner;
        RECT expected;
    };
    // In the expected rects, the top lies 5 below the work area's top, the left 100 in from its
    // left, and the bottom meets the owner's top. When the owner is at the top, or the strip above
    // it is too narrow (owner top 80), the fallback is a 320 by 240 rect at 100, 5.
    const Case cases[] = {
        {"room above", {0, 0, 1920, 1040}, {200, 605, 800, 900}, {100, 5, 800, 605}},
        {"work area offset", {1920, 24, 3840, 1080}, {2000, 329, 2600, 700}, {2020, 29, 2320, 329}},
        {"division truncates", {0, 0, 1920, 1040}, {0, 106, 10, 200}, {100, 5, 134, 106}},
        {"owner at the top", {0, 0, 1920, 1040}, {0, 0, 600, 400}, {100, 5, 420, 245}},
        {"strip too narrow", {0, 0, 1920, 1040}, {0, 80, 600, 400}, {100, 5, 420, 245}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RECT rect = CPreviewPlayer::InitialWindowRect(c.workArea, c.owner);
        EXPECT_EQ(rect.left, c.expected.left);
        EXPECT_EQ(rect.top, c.expected.top);
        EXPECT_EQ(rect.right, c.expected.right);
        EXPECT_EQ(rect.bottom, c.expected.bottom);
    }
}

TEST_F(PreviewPlayerTest, AudioOnlyPreviewPlaysHiddenRewindsAtTheEndAndWaits)
{
    PreviewGraph preview;
    Build(preview, 0.4);
    CPreviewPlayer player(nullptr, m_owner);
    EXPECT_EQ(player.State(), CPreviewPlayer::Init);
    // An audio-only graph starts running at once, with the player's window created but never
    // shown.
    ASSERT_EQ(player.Open(preview.graph.Get()), S_OK);
    EXPECT_TRUE(m_seam.MessageBoxes().empty());
    EXPECT_EQ(player.State(), CPreviewPlayer::Running);
    EXPECT_TRUE(player.IsAudioOnly());
    const HWND window = player.Window();
    ASSERT_TRUE(IsWindow(window));
    EXPECT_FALSE(IsWindowVisible(window));
    char className[32] = {};
    GetClassNameA(window, className, sizeof className);
    EXPECT_STREQ(className, "PreviewWindow");
    EXPECT_EQ(Caption(window), "PREVIEW");
    EXPECT_EQ(GraphState(preview.graph.Get()), State_Running);

    // The end of the clip arrives as the window's event message.
    ASSERT_TRUE(ScriptedUiSeam::PumpUntil([&] { return player.State() == CPreviewPlayer::Stopped; }, 20000));
    EXPECT_EQ(GraphState(preview.graph.Get()), State_Paused) << "waits at the start";
    LONGLONG position = -1;
    preview.graph.As<IMediaSeeking>()->GetCurrentPosition(&position);
    EXPECT_EQ(position, 0);
    EXPECT_TRUE(IsWindow(window)) << "the player stays until its owner ends the preview";
    EXPECT_TRUE(g_ownerCommands.empty());

    // Close stops the graph, destroys the window and returns the player to Init, so Window gives
    // null afterwards.
    player.Close();
    EXPECT_EQ(player.State(), CPreviewPlayer::Init);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(player.Window(), nullptr);
    EXPECT_EQ(GraphState(preview.graph.Get()), State_Stopped);
}

TEST_F(PreviewPlayerTest, CloseRequestGoesToTheOwnerAsThePreviewCommand)
{
    PreviewGraph preview;
    Build(preview, 3.0);
    CPreviewPlayer player(nullptr, m_owner);
    ASSERT_EQ(player.Open(preview.graph.Get()), S_OK);
    const HWND window = player.Window();
    EXPECT_NE(SendMessageA(window, WM_CLOSE, 0, 0), 0) << "the post's result";
    EXPECT_TRUE(IsWindow(window)) << "not closed by itself";
    EXPECT_TRUE(g_ownerCommands.empty()) << "posted, so it arrives after the player's own handling";
    ScriptedUiSeam::DeliverPostedMessages();
    // Exactly one command arrives: IDC_PREVIEW in the low word and 0 in the high word, which is
    // the form a button click sends. The player itself keeps running.
    ASSERT_EQ(g_ownerCommands.size(), 1u);
    EXPECT_EQ(LOWORD(g_ownerCommands[0]), IDC_PREVIEW);
    EXPECT_EQ(HIWORD(g_ownerCommands[0]), 0);
    EXPECT_EQ(player.State(), CPreviewPlayer::Running);
    player.Close();
}

TEST_F(PreviewPlayerTest, EventsWaitingTogetherAreAllTakenInOneNotification)
{
    PreviewGraph preview;
    Build(preview, 3.0);
    CPreviewPlayer player(nullptr, m_owner);
    ASSERT_EQ(player.Open(preview.graph.Get()), S_OK);
    auto sink = preview.graph.As<IMediaEventSink>();
    ASSERT_TRUE(sink);
    // Two arbitrary codes and a completion are queued. One WM_GRAPHNOTIFY takes all three, so
    // GetEvent with a zero timeout afterwards finds the queue empty and returns E_ABORT.
    sink->Notify(0x50, 1, 2);
    sink->Notify(0x51, 3, 4);
    sink->Notify(EC_COMPLETE, S_OK, 0);
    SendMessageA(player.Window(), WM_GRAPHNOTIFY, 0, 0);
    long code = 0;
    LONG_PTR first = 0;
    LONG_PTR second = 0;
    EXPECT_EQ(preview.graph.As<IMediaEventEx>()->GetEvent(&code, &first, &second, 0), E_ABORT) << "left: " << code;
    EXPECT_EQ(player.State(), CPreviewPlayer::Stopped) << "the completion among them rewound";
    EXPECT_EQ(GraphState(preview.graph.Get()), State_Paused);
    // The notifications posted for the other two find nothing and change nothing.
    ScriptedUiSeam::DeliverPostedMessages();
    EXPECT_EQ(player.State(), CPreviewPlayer::Stopped);
    player.Close();
}

TEST_F(PreviewPlayerTest, EachFailedStepShowsItsBoxAndClosesThePlayer)
{
    struct Case {
        const char* fault;
        const char* text;
    };
    const Case cases[] = {
        {"IFilterGraph::QueryInterface(IMediaControl)",
         "FAILED(hr=0x80004005) in pGB->QueryInterface(IID_IMediaControl, (void **)&pMC)\n"},
        {"IFilterGraph::QueryInterface(IMediaEventEx)",
         "FAILED(hr=0x80004005) in pGB->QueryInterface(IID_IMediaEventEx, (void **)&pME)\n"},
        {"IFilterGraph::QueryInterface(IMediaSeeking)",
         "FAILED(hr=0x80004005) in pGB->QueryInterface(IID_IMediaSeeking, (void **)&pMS)\n"},
        {"IFilterGraph::QueryInterface(IVideoWindow)",
         "FAILED(hr=0x80004005) in pGB->QueryInterface(IID_IVideoWindow, (void **)&pVW)\n"},
        {"IFilterGraph::QueryInterface(IBasicVideo)",
         "FAILED(hr=0x80004005) in pGB->QueryInterface(IID_IBasicVideo, (void **)&pBV)\n"},
        {"IFilterGraph::QueryInterface(IBasicAudio)",
         "FAILED(hr=0x80004005) in pGB->QueryInterface(IID_IBasicAudio, (void **)&pBA)\n"},
        {"IMediaEventEx::SetNotifyWindow",
         "FAILED(hr=0x80004005) in pME->SetNotifyWindow(reinterpret_cast<OAHWND>(m_hWnd), WM_GRAPHNOTIFY, 0)\n"},
        {"IMediaControl::Run", "FAILED(hr=0x80004005) in pMC->Run()\n"},
    };
    PreviewGraph preview;
    Build(preview, 1.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        m_seam.ClearRecords();
        // Only the player's own calls fail: its graph was built before.
        preview.graph->AddRef();
        // AddRef followed by Release leaves the count unchanged and returns it. Comparing that
        // count after the failed Open shows whether the player kept a reference to any interface.
        const ULONG referencesBefore = preview.graph->Release();
        CPreviewPlayer player(nullptr, m_owner);
        HRESULT hr = S_OK;
        {
            ScopedFault fault(c.fault, E_FAIL, 0, 1);
            hr = player.Open(preview.graph.Get());
        }
        // Every failing step gives one box with the call's text, the fixed caption and no owner.
        // It also leaves the player in Init with no window and the graph stopped.
        EXPECT_EQ(hr, E_FAIL);
        ASSERT_EQ(m_seam.MessageBoxes().size(), 1u);
        EXPECT_EQ(m_seam.MessageBoxes()[0].text, c.text);
        EXPECT_EQ(m_seam.MessageBoxes()[0].caption, "Tessaro");
        EXPECT_EQ(m_seam.MessageBoxes()[0].owner, nullptr);
        EXPECT_EQ(player.State(), CPreviewPlayer::Init);
        EXPECT_EQ(player.Window(), nullptr);
        preview.graph->AddRef();
        EXPECT_EQ(preview.graph->Release(), referencesBefore) << "an interface was kept";
        EXPECT_EQ(GraphState(preview.graph.Get()), State_Stopped);
    }
}

TEST_F(PreviewPlayerTest, CloseWithoutAnOpenWindowLeavesInit)
{
    CPreviewPlayer unopened(nullptr, m_owner);
    // Closing a player that never opened leaves it in Init with no window.
    unopened.Close();
    EXPECT_EQ(unopened.State(), CPreviewPlayer::Init);
    EXPECT_EQ(unopened.Window(), nullptr);

    // A stop before anything was opened does nothing.
    unopened.Stop();
    EXPECT_EQ(unopened.State(), CPreviewPlayer::Init);
    EXPECT_TRUE(m_seam.MessageBoxes().empty());
}

} // namespace
