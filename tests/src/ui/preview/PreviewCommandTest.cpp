// The Preview command as the main dialog runs it: its refusals, the ten-second cut that the
// list never shows, the running preview's effect on Join and on closing, the player window's
// close request, and failed starts that leave the next press a fresh try.
#include "tests/src/MainDialogFixture.h"

#include "src/res/ResourceIds.h"
#include "src/ui/main/GraphReferences.h"
#include "src/ui/preview/PreviewReferences.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

#include "platform/system/FaultPoints.h"
#include "platform/ui/WindowClass.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// One second in REFERENCE_TIME units. Lengths are built from it, and Placement divides by it to
// get whole seconds.
constexpr REFERENCE_TIME kSecond = kUnitsPerSecond;

// Each test starts with a shown main dialog. TearDown stops any preview or join a test left
// running before the dialog is destroyed.
class PreviewCommandTest : public MainDialogFixture {
protected:
    void SetUp() override
    {
        MainDialogFixture::SetUp();
        m_dialog = Start();
        // Records are cleared after Start, so message boxes shown while the dialog starts up never
        // count toward a test's expectations.
        m_seam.ClearRecords();
    }
    void TearDown() override
    {
        // Failure points are cleared first, so the stop presses below are not failed by one a test
        // left set.
        FaultPoints::Clear();
        if (m_dialog->m_previewRunning) {
            // Preview is a toggle, so pressing it again stops a preview that is still running.
            Press();
        }
        if (m_dialog->m_jobRunning) {
            ScriptedUiSeam::PressButton(*m_dialog, IDC_JOIN);
        }
        m_dialog.reset();
        MainDialogFixture::TearDown();
    }

    // Items of the given lengths in seconds, each a tone of its own (440, 660, 880 Hz ...),
    // the files a little longer than the listed length.
    void AddTones(const std::vector<int>& seconds)
    {
        for (std::size_t i = 0; i < seconds.size(); ++i) {
            const std::string path =
                MakeToneFile(m_folder.File("tone" + std::to_string(i) + ".wav"),
                             {ToneKind::Wav, 440.0 + 220.0 * static_cast<double>(i), 0.5, 8000, 1});
            // The listed length is set directly rather than taken from the file, so the timeline
            // cut and the list rows work with these numbers.
            MediaItem& item = *m_dialog->m_items.Append({});
            ASSERT_TRUE(item.SetPath(path.c_str()));
            item.duration = seconds[i] * kSecond;
        }
        // Redraws the rows, so RowDurations reads the lengths that were just set.
        m_dialog->RefreshItemList();
    }
    // Sends IDC_PREVIEW with a zero high word and no control handle. This is the same command the
    // player window posts, so a press and the window's close request take the same path.
    void Press() { SendMessageA(m_dialog->GetSafeHwnd(), WM_COMMAND, IDC_PREVIEW, 0); }
    std::string Caption() const
    {
        std::string caption;
        m_dialog->GetDlgItem(IDC_PREVIEW)->GetWindowText(caption);
        return caption;
    }
    std::vector<REFERENCE_TIME> Durations(const MediaItemList& list) const
    {
        std::vector<REFERENCE_TIME> durations;
        for (const MediaItem& item : list) {
            durations.push_back(item.duration);
        }
        return durations;
    }
    // Column 1 of each row holds the length as text in whole seconds, such as "25".
    std::vector<std::string> RowDurations() const
    {
        std::vector<std::string> rows;
        for (int row = 0; row < m_dialog->m_list.GetItemCount(); ++row) {
            rows.push_back(m_dialog->m_list.GetItemText(row, 1));
        }
        return rows;
    }
    // Where each source of the preview's timeline plays, in whole seconds.
    std::vector<std::pair<REFERENCE_TIME, REFERENCE_TIME>> Placement() const
    {
        // Reads group 0 of the global timeline and walks every source on every track of its
        // composition. Integer division truncates each start and stop to whole seconds. The result
        // is empty when there is no timeline or group 0 cannot be had.
        std::vector<std::pair<REFERENCE_TIME, REFERENCE_TIME>> placement;
        ComPtr<IAMTimelineObj> group;
        if (!g_timeline || FAILED(g_timeline->GetGroup(&group, 0))) {
            return placement;
        }
        auto composition = group.As<IAMTimelineComp>();
        long tracks = 0;
        composition->VTrackGetCount(&tracks);
        for (long index = 0; index < tracks; ++index) {
            ComPtr<IAMTimelineObj> track;
            composition->GetVTrack(&track, index);
            long sources = 0;
            track.As<IAMTimelineTrack>()->GetSourcesCount(&sources);
            for (long s = 0; s < sources; ++s) {
                ComPtr<IAMTimelineObj> source;
                track.As<IAMTimelineTrack>()->GetSource(&source, s);
                REFERENCE_TIME start = 0;
                REFERENCE_TIME stop = 0;
                source->GetStartStop(&start, &stop);
                placement.emplace_back(start / kSecond, stop / kSecond);
            }
        }
        return placement;
    }
    // Idle means the running flag is 0, the caption reads "Preview", and the player, preview
    // graph, render engine and timeline globals are all released.
    void ExpectIdle()
    {
        EXPECT_EQ(m_dialog->m_previewRunning, 0);
        EXPECT_EQ(Caption(), "Preview");
        EXPECT_FALSE(g_player);
        EXPECT_FALSE(g_previewGraph);
        EXPECT_FALSE(g_previewEngine);
        EXPECT_FALSE(g_timeline);
    }

    TempFolder m_folder;
    std::unique_ptr<InspectableMainDlg> m_dialog;
};

TEST_F(PreviewCommandTest, RefusalsComeFirstAndChangeNothing)
{
    struct Case {
        const char* name;
        int items;
        int jobRunning;
        const char* message;
    };
    // The empty-list case also has a join marked running, yet only the empty-list message appears.
    // So the list check comes before the join check, and only one refusal is shown per press.
    const Case cases[] = {
        {"empty list", 0, 1, "Please add audio or video files into the list"},
        {"join running", 1, 1, "Please stop Convert first!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_seam.ClearRecords();
        m_dialog->m_items.Clear();
        for (int i = 0; i < c.items; ++i) {
            m_dialog->m_items.Append({})->duration = 25 * kSecond;
        }
        m_dialog->m_jobRunning = c.jobRunning;
        Press();
        EXPECT_EQ(m_seam.MessageTexts(), std::vector<std::string>{c.message});
        // The box caption is the application's name.
        EXPECT_EQ(m_seam.MessageBoxes()[0].caption, m_application.m_pszAppName);
        // A refusal leaves the items and their lengths as they were.
        EXPECT_EQ(Durations(m_dialog->m_items), std::vector<REFERENCE_TIME>(c.items, 25 * kSecond));
        ExpectIdle();
    }
    // Reset here so TearDown does not press Join on a job that was never started.
    m_dialog->m_jobRunning = 0;
    m_dialog->m_items.Clear();
}

TEST_F(PreviewCommandTest, PreviewPlacesItemsCutToTenSecondsAndTheListKeepsItsLengths)
{
    AddTones({4, 25, 10});
    Press();
    ASSERT_TRUE(m_seam.MessageBoxes().empty()) << m_seam.MessageBoxes()[0].text;
    EXPECT_EQ(m_dialog->m_previewRunning, 1);
    EXPECT_EQ(Caption(), "Stop");
    ASSERT_TRUE(g_player);
    EXPECT_EQ(g_player->State(), CPreviewPlayer::Running);
    EXPECT_FALSE(IsWindowVisible(g_player->Window()));

    using Span = std::pair<REFERENCE_TIME, REFERENCE_TIME>;
    // Items of 4, 25 and 10 seconds play back to back, each cut to at most ten seconds. The 4
    // stays at 0 to 4, the 25 becomes 4 to 14, and the 10 fills 14 to 24.
    EXPECT_EQ(Placement(), (std::vector<Span>{{0, 4}, {4, 14}, {14, 24}}));

    const std::vector<REFERENCE_TIME> full{4 * kSecond, 25 * kSecond, 10 * kSecond};
    // The cut exists only in the preview's timeline. The items and the rows still show 4, 25 and
    // 10.
    EXPECT_EQ(Durations(m_dialog->m_items), full);
    EXPECT_EQ(RowDurations(), (std::vector<std::string>{"4", "25", "10"}));

    // While it runs, Join and closing are refused.
    ScriptedUiSeam::PressButton(*m_dialog, IDC_JOIN);
    // WM_CLOSE is refused while the preview runs, and the dialog's window still exists afterwards.
    SendMessageA(m_dialog->GetSafeHwnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(m_seam.MessageTexts(),
              (std::vector<std::string>{"Please stop Preview first!", "Please first stop Preview"}));
    EXPECT_EQ(m_dialog->m_jobRunning, 0);
    EXPECT_TRUE(IsWindow(m_dialog->GetSafeHwnd()));

    Press();
    ExpectIdle();

    // The join afterwards lays out the full lengths.
    std::strcpy(m_dialog->m_outputPath, m_folder.File("joined.wma").c_str());
    ScriptedUiSeam::PressButton(*m_dialog, IDC_JOIN);
    EXPECT_EQ(m_dialog->m_jobRunning, 1);
    // The join uses the full lengths: 4 + 25 + 10 = 39 seconds, placed at 0 to 4, 4 to 29 and 29
    // to 39.
    EXPECT_EQ(m_dialog->m_totalDuration, 39 * kSecond);
    EXPECT_EQ(Placement(), (std::vector<Span>{{0, 4}, {4, 29}, {29, 39}}));
}

TEST_F(PreviewCommandTest, StopWorksWhateverBecameOfTheListMeanwhile)
{
    AddTones({3});
    Press();
    ASSERT_EQ(m_dialog->m_previewRunning, 1);
    m_seam.ClearRecords();
    // The list is emptied while the preview runs. The stop press below shows no message, so
    // stopping does not consult the list.
    m_dialog->m_items.Clear();
    Press();
    EXPECT_TRUE(m_seam.MessageTexts().empty());
    ExpectIdle();
}

TEST_F(PreviewCommandTest, ThePlayerWindowsCloseRequestEndsThePreviewAsStopDoes)
{
    AddTones({3});
    Press();
    ASSERT_EQ(m_dialog->m_previewRunning, 1);
    const HWND window = g_player->Window();
    // The player window handles its close by posting the Preview command to the dialog. Until
    // posted messages are delivered, the preview keeps running; after delivery, the preview is
    // stopped and the window destroyed.
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(m_dialog->m_previewRunning, 1) << "ended by the posted command, not inside the window's handling";
    ScriptedUiSeam::DeliverPostedMessages();
    ExpectIdle();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(m_seam.MessageBoxes().empty());
}

TEST_F(PreviewCommandTest, AFailedStartShowsItsMessagesLeavesPreviewAndTheNextPressTriesAgain)
{
    // Each box as (text, caption); an empty caption is the program's standard box.
    struct Case {
        const char* fault;
        std::vector<std::pair<std::string, std::string>> boxes;
    };
    const std::string runFailed = "Could run graph";
    // Each case injects one failure for the first press only, and names the boxes that must appear
    // in order. Failures after the graph is built are followed by a second box.
    const Case cases[] = {
        {"CoCreateInstance:RenderEngine", {{"Could not create pRenderEngine", "Error"}}},
        {"IRenderEngine::SetTimelineObject", {{"Could not SetTimelineObject", ""}}},
        {"IRenderEngine::ConnectFrontEnd", {{"Could not ConnectFrontEnd", ""}}},
        {"IRenderEngine::RenderOutputPins", {{"Could not RenderOutputPins", ""}}},
        {"IRenderEngine::GetFilterGraph", {{"Could not GetFilterGraph", ""}}},
        {"IFilterGraph::QueryInterface(IMediaControl)",
         {{"FAILED(hr=0x80004005) in pGB->QueryInterface(IID_IMediaControl, (void **)&pMC)\n", "Tessaro"},
          {runFailed, ""}}},
        {"IFilterGraph::QueryInterface(IMediaEventEx)",
         {{"FAILED(hr=0x80004005) in pGB->QueryInterface(IID_IMediaEventEx, (void **)&pME)\n", "Tessaro"},
          {runFailed, ""}}},
        {"IFilterGraph::QueryInterface(IMediaSeeking)",
         {{"FAILED(hr=0x80004005) in pGB->QueryInterface(IID_IMediaSeeking, (void **)&pMS)\n", "Tessaro"},
          {runFailed, ""}}},
        {"IFilterGraph::QueryInterface(IVideoWindow)",
         {{"FAILED(hr=0x80004005) in pGB->QueryInterface(IID_IVideoWindow, (void **)&pVW)\n", "Tessaro"},
          {runFailed, ""}}},
        {"IFilterGraph::QueryInterface(IBasicVideo)",
         {{"FAILED(hr=0x80004005) in pGB->QueryInterface(IID_IBasicVideo, (void **)&pBV)\n", "Tessaro"},
          {runFailed, ""}}},
        {"IFilterGraph::QueryInterface(IBasicAudio)",
         {{"FAILED(hr=0x80004005) in pGB->QueryInterface(IID_IBasicAudio, (void **)&pBA)\n", "Tessaro"},
          {runFailed, ""}}},
        {"IMediaControl::Run", {{"FAILED(hr=0x80004005) in pMC->Run()\n", "Tessaro"}, {runFailed, ""}}},
    };
    AddTones({4, 25});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        m_seam.ClearRecords();
        {
            // The named call returns E_FAIL only while this object lives. The closing brace
            // removes the failure before the retry press below.
            ScopedFault fault(c.fault, E_FAIL);
            Press();
        }
        std::vector<std::pair<std::string, std::string>> shown;
        for (const auto& box : m_seam.MessageBoxes()) {
            // Boxes captioned with the application's name are recorded with an empty caption, so
            // the table can write them as "".
            shown.emplace_back(box.text, box.caption == m_application.m_pszAppName ? "" : box.caption);
        }
        EXPECT_EQ(shown, c.boxes);
        ExpectIdle();
        EXPECT_EQ(Durations(m_dialog->m_items), (std::vector<REFERENCE_TIME>{4 * kSecond, 25 * kSecond}));

        m_seam.ClearRecords();
        // A press without the failure must start cleanly, which shows that the failed start left
        // nothing behind. The following press stops it again.
        Press();
        EXPECT_TRUE(m_seam.MessageBoxes().empty());
        EXPECT_EQ(m_dialog->m_previewRunning, 1);
        EXPECT_EQ(Caption(), "Stop");
        Press();
        ExpectIdle();
    }
}

TEST_F(PreviewCommandTest, WithoutATimelineNothingIsRendered)
{
    AddTones({4});
    {
        ScopedFault fault("CoCreateInstance:AMTimeline", E_FAIL);
        Press();
        // When the timeline cannot be created, the render engine is never asked for. Only the
        // injected call fails, and nothing after it runs.
        EXPECT_EQ(FaultPoints::Calls("CoCreateInstance:RenderEngine"), 0);
    }
    ExpectIdle();
    EXPECT_EQ(m_dialog->m_items[0].duration, 4 * kSecond);
}

// What the user hears, recorded by SDL's disk output (running about five times faster than
// real time): the three items cut to 4, 10 and 10 seconds, back to back.
TEST_F(PreviewCommandTest, ThePreviewSoundsEachItemInItsPlace)
{
    const std::string recording = m_folder.File("heard.raw");
    ScopedEnvironment driver("SDL_AUDIODRIVER", "disk");
    ScopedEnvironment file("SDL_DISKAUDIOFILE", recording);
    ScopedEnvironment delay("SDL_DISKAUDIODELAY", "5");
    const std::vector<double> tones{440.0, 660.0, 880.0};
    const int seconds[] = {4, 25, 10};
    for (int i = 0; i < 3; ++i) {
        const std::string path = MakeToneFile(
            m_folder.File("item" + std::to_string(i) + ".wav"),
            {ToneKind::Wav, tones[static_cast<std::size_t>(i)], static_cast<double>(seconds[i]), 44100, 2});
        MediaItem& item = *m_dialog->m_items.Append({});
        ASSERT_TRUE(item.SetPath(path.c_str()));
        item.duration = seconds[i] * kSecond;
    }
    m_dialog->RefreshItemList();

    Press();
    ASSERT_EQ(m_dialog->m_previewRunning, 1);
    // The end of the clip only moves the player to Stopped. The preview flag stays set until the
    // press below ends it.
    ASSERT_TRUE(ScriptedUiSeam::PumpUntil([] { return g_player->State() == CPreviewPlayer::Stopped; }, 60000))
        << "the end of the preview never came";
    EXPECT_EQ(m_dialog->m_previewRunning, 1) << "the end only rewinds";
    Press();
    ExpectIdle();
    EXPECT_EQ(RowDurations(), (std::vector<std::string>{"4", "25", "10"}));

    std::ifstream in(recording, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The raw bytes are read as 16-bit samples, two per stereo frame. Integer division drops a
    // trailing odd byte.
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    // The silence the output plays while it waits (before the start, after the end, and
    // wherever the faster-than-real-time recording outran the decoding) is exact zeros; the
    // tones never hold still that long. What is left is the sound as placed.
    constexpr std::size_t kLongestStill = 64;
    std::vector<std::int16_t> sound;
    // From each frame, the loop counts the run of frames where both channels are zero. Runs
    // shorter than 64 frames are kept as part of the sound; longer ones are dropped. When the
    // frame at hand is not zero, the run is empty, so that one frame is copied and the loop
    // advances by one. max(still, frame + 1) always moves the loop forward.
    for (std::size_t frame = 0; frame < samples.size() / 2;) {
        std::size_t still = frame;
        while (still < samples.size() / 2 && samples[still * 2] == 0 && samples[still * 2 + 1] == 0) {
            ++still;
        }
        if (still - frame < kLongestStill) {
            sound.insert(sound.end(), samples.begin() + static_cast<std::ptrdiff_t>(frame * 2),
                         samples.begin() + static_cast<std::ptrdiff_t>(std::max(still, frame + 1) * 2));
        }
        frame = std::max(still, frame + 1);
    }
    // 4410 frames at 44100 Hz are a tenth of a second. Each window gets the index (0, 1 or 2) of
    // its dominant tone, so window n covers seconds n/10 to (n+1)/10.
    constexpr std::size_t kFrames = 4410;
    std::vector<int> heard;
    for (std::size_t first = 0; (first + kFrames) * 2 <= sound.size(); first += kFrames) {
        heard.push_back(DominantTone(sound.data() + first * 2, kFrames, 2, 44100, tones));
    }
    // 4 + 10 + 10 = 24 seconds of sound give 240 windows, give or take one.
    ASSERT_NEAR(static_cast<double>(heard.size()), 240.0, 1.0);
    const auto toneAt = [&](double second) { return heard[static_cast<std::size_t>(second * 10)]; };
    // Sample points stay at least 0.2 seconds from the 4 and 14 second borders, so a window that
    // straddles a change of tone is never tested.
    for (double second : {0.2, 2.0, 3.8}) {
        EXPECT_EQ(toneAt(second), 0) << second;
    }
    for (double second : {4.2, 9.0, 13.8}) {
        EXPECT_EQ(toneAt(second), 1) << second;
    }
    for (double second : {14.2, 19.0, 23.5}) {
        EXPECT_EQ(toneAt(second), 2) << second;
    }
    // 40, 100 and 100 windows are 4, 10 and 10 seconds: the three cuts.
    EXPECT_NEAR(static_cast<double>(std::count(heard.begin(), heard.end(), 0)), 40.0, 1.0);
    EXPECT_NEAR(static_cast<double>(std::count(heard.begin(), heard.end(), 1)), 100.0, 1.0);
    EXPECT_NEAR(static_cast<double>(std::count(heard.begin(), heard.end(), 2)), 100.0, 1.0);
}

} // namespace
