/*
 * Drives the render engine from a timeline to a running graph: tests build a timeline of
 * back-to-back sources, connect the engine's front end, run group 0 into a capture sink and check
 * the bytes, events and failure reports that come out. The three tone files are made once per
 * suite in a shared temporary folder. Each test initialises COM in SetUp and clears armed fault
 * points in TearDown.
 */
#include "platform/media/TimelineInterfaces.h"

#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/MediaClasses.h"
#include "platform/media/MediaErrors.h"
#include "platform/media/PcmFormat.h"
#include "platform/media/decode/MediaFile.h"
#include "platform/system/FaultPoints.h"
#include "platform/system/TextConversion.h"
#include "tests/platform/media/graph/TestFilters.h"
#include "tests/support/FileOpenCounter.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <future>
#include <thread>

namespace {

// Upper bound for WaitForCompletion, 60 seconds, so a graph that never completes fails the run
// instead of waiting forever.
constexpr long kCompletionCapMs = 60'000;

// A source for the timeline: its file and its length in REFERENCE_TIME units of 100 ns, so
// 10'000'000 is one second.
struct Item {
    std::string path;
    REFERENCE_TIME duration;
};

class RenderEngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_folder = new TempFolder;
        // Three codecs with distinct frequencies, lengths, sample rates and channel counts, none
        // of them at the 44100 Hz the output is checked against, so each span of the joined output
        // can be told apart by its dominant tone.
        const ToneSpec tones[] = {{ToneKind::Mp3, 440, 2.0, 48000, 2},
                                  {ToneKind::OggVorbis, 660, 1.0, 22050, 1},
                                  {ToneKind::Flac, 1000, 1.5, 8000, 2}};
        const char* names[] = {"a.mp3", "b.ogg", "c.flac"};
        for (std::size_t i = 0; i < std::size(tones); ++i) {
            s_tones[i] = MakeToneFile(s_folder->File(names[i]), tones[i]);
        }
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }
    void SetUp() override { CoInitialize(nullptr); }
    void TearDown() override
    {
        FaultPoints::Clear();
        CoUninitialize();
    }

    // Opens the file to read its duration; when it cannot be opened the failure is recorded and
    // the item gets duration 0.
    static Item Measured(const std::string& path)
    {
        HRESULT error = S_OK;
        auto file = MediaFile::Open(path, &error);
        EXPECT_TRUE(file);
        return {path, file ? file->MeasureDuration() : 0};
    }

    // The program's timeline: one audio group, a track a item, sources back to back.
    static ComPtr<IAMTimeline> BuildTimeline(const std::vector<Item>& items, const AM_MEDIA_TYPE* groupType = nullptr)
    {
        ComPtr<IAMTimeline> timeline;
        EXPECT_EQ(CoCreateInstance(CLSID_AMTimeline, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&timeline)), S_OK);
        ComPtr<IAMTimelineObj> group;
        EXPECT_EQ(timeline->CreateEmptyNode(&group, TIMELINE_MAJOR_TYPE_GROUP), S_OK);
        // Without a group type the group gets a bare audio type with only the major type set; a
        // given type is passed through, cast because SetMediaType takes a non-const pointer.
        AM_MEDIA_TYPE audio{};
        audio.majortype = MEDIATYPE_Audio;
        EXPECT_EQ(
            group.As<IAMTimelineGroup>()->SetMediaType(groupType ? const_cast<AM_MEDIA_TYPE*>(groupType) : &audio),
            S_OK);
        EXPECT_EQ(timeline->AddGroup(group.Get()), S_OK);
        REFERENCE_TIME start = 0;
        for (const auto& item : items) {
            ComPtr<IAMTimelineObj> track;
            ComPtr<IAMTimelineObj> source;
            EXPECT_EQ(timeline->CreateEmptyNode(&track, TIMELINE_MAJOR_TYPE_TRACK), S_OK);
            // Index -1 puts each new track after the existing ones, one track per item.
            EXPECT_EQ(group.As<IAMTimelineComp>()->VTrackInsBefore(track.Get(), -1), S_OK);
            EXPECT_EQ(timeline->CreateEmptyNode(&source, TIMELINE_MAJOR_TYPE_SOURCE), S_OK);
            source->SetStartStop(start, start + item.duration);
            EXPECT_EQ(source.As<IAMTimelineSrc>()->SetMediaTimes(0, item.duration), S_OK);
            // Widened char by char, so a path converts exactly only when it is ASCII.
            std::wstring name(item.path.begin(), item.path.end());
            EXPECT_EQ(source.As<IAMTimelineSrc>()->SetMediaName(name.data()), S_OK);
            EXPECT_EQ(track.As<IAMTimelineTrack>()->SrcAdd(source.Get()), S_OK);
            // Each source starts where the previous one stopped, so the timeline lasts the sum of
            // the durations.
            start += item.duration;
        }
        return timeline;
    }

    // Attaches the timeline, asks for dynamic reconnection of sources and builds the front end;
    // each step is expected to give S_OK.
    static ComPtr<IRenderEngine> ConnectedEngine(IAMTimeline* timeline)
    {
        ComPtr<IRenderEngine> engine;
        EXPECT_EQ(CoCreateInstance(CLSID_RenderEngine, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&engine)), S_OK);
        EXPECT_EQ(engine->SetTimelineObject(timeline), S_OK);
        EXPECT_EQ(engine->SetDynamicReconnectLevel(CONNECTF_DYNAMIC_SOURCES), S_OK);
        EXPECT_EQ(engine->ConnectFrontEnd(), S_OK);
        return engine;
    }

    // Connects group 0 to `sink`, runs the graph to its end and returns the completion event.
    static long RunToEnd(IRenderEngine* engine, TestSink* sink, LONG_PTR* param = nullptr)
    {
        ComPtr<IGraphBuilder> graph;
        EXPECT_EQ(engine->GetFilterGraph(&graph), S_OK);
        ComPtr<IPin> pin;
        EXPECT_EQ(engine->GetGroupOutputPin(0, &pin), S_OK);
        EXPECT_EQ(graph->AddFilter(sink, L"Capture"), S_OK);
        EXPECT_EQ(graph->ConnectDirect(pin.Get(), sink->Input(), nullptr), S_OK);
        auto control = graph.As<IMediaControl>();
        auto events = graph.As<IMediaEventEx>();
        EXPECT_EQ(control->Run(), S_OK);
        long code = 0;
        EXPECT_EQ(events->WaitForCompletion(kCompletionCapMs, &code), S_OK);
        long event = 0;
        LONG_PTR first = 0;
        LONG_PTR second = 0;
        // The completion event itself is also in the queue: read them to find the code.
        for (int round = 0; round < 16 && events->GetEvent(&event, &first, &second, 0) == S_OK; ++round) {
            // For the completion event its first parameter is handed back; for EC_ERRORABORT the
            // tests read it as the failure's HRESULT. At most 16 events are read, none waited for.
            if (event == code && param) {
                *param = first;
            }
        }
        EXPECT_EQ(control->Stop(), S_OK);
        return code;
    }

    static TempFolder* s_folder;
    static std::string s_tones[3];
};
TempFolder* RenderEngineTest::s_folder = nullptr;
std::string RenderEngineTest::s_tones[3];

TEST_F(RenderEngineTest, JoinsEverySourceSampleExactlyInItsSpanOpeningEachOnce)
{
    const std::vector<Item> items{Measured(s_tones[0]), Measured(s_tones[1]), Measured(s_tones[2])};
    // Measured already: connecting and streaming use the timeline's lengths and open each once.
    FileOpenCounter opens({s_tones[0], s_tones[1], s_tones[2]});
    auto timeline = BuildTimeline(items);
    auto engine = ConnectedEngine(timeline.Get());
    auto sink = MakeComObject<TestSink>();
    ASSERT_EQ(RunToEnd(engine.Get(), sink.Get()), EC_COMPLETE);
    ASSERT_GT(sink->EndOfStreams(), 0);
    // Each of the three files was opened exactly once across connecting and streaming.
    EXPECT_EQ(opens.Take(), (std::vector<int>{1, 1, 1}));

    const auto bytes = sink->Data();
    REFERENCE_TIME total = 0;
    for (const auto& item : items) {
        total += item.duration;
    }
    // The group carries only a major type, and the output is expected as 44100 Hz 16-bit stereo, 4
    // bytes a frame, for exactly the timeline's total length.
    ASSERT_EQ(static_cast<std::int64_t>(bytes.size()), TimeToFrame(total, 44100) * 4);
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), bytes.size());

    const std::vector<double> frequencies{440, 660, 1000};
    REFERENCE_TIME start = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Frames of this item's span in the joined output, from its start and stop times at 44100
        // Hz.
        const std::int64_t first = TimeToFrame(start, 44100);
        const std::int64_t last = TimeToFrame(start + items[i].duration, 44100);
        // Whole 100 ms windows inside the span, clear of the edges and of the MP3's padding.
        for (std::int64_t window = first + 2205; window + 4410 + 6615 <= last; window += 4410) {
            // The windows skip 2205 frames (50 ms) at the start and keep 6615 frames (150 ms)
            // clear of the end; a span of frames 0 to 44100 gets windows starting at 2205 through
            // 33075, eight in all. The pointer moves two int16 values per stereo frame, and
            // DominantTone must return this item's index into the frequencies.
            EXPECT_EQ(DominantTone(samples.data() + window * 2, 4410, 2, 44100, frequencies), static_cast<int>(i))
                << "item " << i << " at frame " << window;
        }
        start += items[i].duration;
    }
}

TEST_F(RenderEngineTest, GroupFormatSpanWithoutSourceAndVideoWithoutSound)
{
    const std::string silent = MakeToneFile(s_folder->File("silent.mp4"), {ToneKind::VideoOnly, 440, 1.0, 44100, 2});
    // Neither 7'777'777 nor 5'000'001 is a whole number of frames at 22050 Hz (about 17149.998 and
    // 11025.002), so the output length checks how times round to frames.
    const std::vector<Item> items{{s_tones[1], 7'777'777}, Measured(silent), {s_tones[2], 5'000'001}};
    AM_MEDIA_TYPE type = MakePcmMediaType(22050, 1, 8);
    auto timeline = BuildTimeline(items, &type);
    FreeMediaType(type);
    auto engine = ConnectedEngine(timeline.Get());

    ComPtr<IPin> pin;
    ASSERT_EQ(engine->GetGroupOutputPin(0, &pin), S_OK);
    AM_MEDIA_TYPE offered{};
    // The pin's first offered type must be the group's 22050 Hz mono 8-bit format.
    ASSERT_EQ(pin->GetMediaType(0, &offered), S_OK);
    const WAVEFORMATEX* wave = WaveFormatOf(offered);
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->nSamplesPerSec, 22050u);
    EXPECT_EQ(wave->nChannels, 1);
    EXPECT_EQ(wave->wBitsPerSample, 8);
    FreeMediaType(offered);
    // There is one group only, so index 1 is refused.
    EXPECT_EQ(engine->GetGroupOutputPin(1, &pin), E_INVALIDARG);

    auto sink = MakeComObject<TestSink>();
    ASSERT_EQ(RunToEnd(engine.Get(), sink.Get()), EC_COMPLETE);
    const auto bytes = sink->Data();
    const REFERENCE_TIME total = items[0].duration + items[1].duration + items[2].duration;
    // Mono 8-bit is one byte a frame, so the byte count equals the frame count.
    ASSERT_EQ(static_cast<std::int64_t>(bytes.size()), TimeToFrame(total, 22050));
    // The video's span is 8-bit silence, exactly.
    const std::int64_t from = TimeToFrame(items[0].duration, 22050);
    const std::int64_t to = TimeToFrame(items[0].duration + items[1].duration, 22050);
    // 0x80 is the midpoint of unsigned 8-bit PCM, so the whole video span must be that value.
    EXPECT_EQ(std::count(bytes.begin() + from, bytes.begin() + to, 0x80), to - from);
    // The Ogg span before it must hold sound, not only midpoint bytes.
    EXPECT_NE(std::count(bytes.begin(), bytes.begin() + from, 0x80), from);
}

// The engine itself names the failing source, with its code, whether it refused the file
// before the graph ran or the file failed while streaming; even after ScrapIt.
TEST_F(RenderEngineTest, SourceThatIsNoFileIsRefusedAndOneThatIsNoMediaFailsByName)
{
    const std::string text = MakeTextFile(s_folder->File("notes.mp3"), std::string(3000, 'y'));
    const std::string empty = MakeTextFile(s_folder->File("empty.mp3"), "");
    struct Case {
        std::string path;
        HRESULT connected; // from ConnectFrontEnd
        HRESULT streamed;  // the abort code once running, when it connected
    };
    // A missing file and a folder are refused at ConnectFrontEnd with VFW_E_NOT_FOUND; the empty
    // file and the text file connect and fail only once streaming, each with its own code.
    const Case cases[] = {{s_folder->File("gone.mp3"), VFW_E_NOT_FOUND, S_OK},
                          {s_folder->Path().string(), VFW_E_NOT_FOUND, S_OK},
                          {empty, S_OK, VFW_E_FILE_TOO_SHORT},
                          {text, S_OK, VFW_E_UNKNOWN_FILE_TYPE}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.path);
        auto timeline = BuildTimeline({{s_tones[0], 10'000'000}, {item.path, 10'000'000}});
        ComPtr<IRenderEngine> engine;
        ASSERT_EQ(CoCreateInstance(CLSID_RenderEngine, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&engine)), S_OK);
        ASSERT_EQ(engine->SetTimelineObject(timeline.Get()), S_OK);
        const auto failure = engine.As<ISourceFailure>();
        ASSERT_TRUE(failure);
        BSTR failed = nullptr;
        // Starts as E_FAIL so the check shows GetFailedSource writing S_OK while no source has
        // failed.
        HRESULT failedCode = E_FAIL;
        EXPECT_EQ(failure->GetFailedSource(&failed, &failedCode, nullptr), S_FALSE);
        EXPECT_EQ(failed, nullptr);
        EXPECT_EQ(failedCode, S_OK);
        ASSERT_EQ(engine->ConnectFrontEnd(), item.connected);
        ComPtr<IGraphBuilder> graph;
        if (FAILED(item.connected)) {
            // A refused front end leaves no graph to ask for.
            EXPECT_EQ(engine->GetFilterGraph(&graph), E_UNEXPECTED);
        } else {
            auto sink = MakeComObject<TestSink>();
            LONG_PTR code = 0;
            EXPECT_EQ(RunToEnd(engine.Get(), sink.Get(), &code), EC_ERRORABORT);
            EXPECT_EQ(static_cast<HRESULT>(code), item.streamed);
            engine->ScrapIt();
        }
        BSTR reason = nullptr;
        ASSERT_EQ(failure->GetFailedSource(&failed, &failedCode, &reason), S_OK);
        EXPECT_EQ(NarrowText(failed), item.path);
        // The recorded code is the connect code when connecting failed, otherwise the abort code,
        // and the reason text is empty.
        EXPECT_EQ(failedCode, FAILED(item.connected) ? item.connected : item.streamed);
        EXPECT_EQ(NarrowText(reason), "");
        SysFreeString(failed);
        SysFreeString(reason);
    }
}

TEST_F(RenderEngineTest, DecodingFailureMidStreamAbortsWithItsCode)
{
    auto timeline = BuildTimeline({Measured(s_tones[0]), Measured(s_tones[2])});
    auto engine = ConnectedEngine(timeline.Get());
    auto sink = MakeComObject<TestSink>();
    // Arms VFW_E_INVALID_FILE_FORMAT on the span reader; the graph must abort with that same code.
    FaultPoints::Arm("AudioSpanReader::Read", VFW_E_INVALID_FILE_FORMAT, 25);
    LONG_PTR code = 0;
    EXPECT_EQ(RunToEnd(engine.Get(), sink.Get(), &code), EC_ERRORABORT);
    EXPECT_EQ(static_cast<HRESULT>(code), VFW_E_INVALID_FILE_FORMAT);
    // An abort ends the run without end of stream reaching the sink.
    EXPECT_EQ(sink->EndOfStreams(), 0);
}

TEST_F(RenderEngineTest, StopReturnsWhileDeliveryIsBlockedAndScrapItTearsDown)
{
    auto timeline = BuildTimeline({Measured(s_tones[0])});
    auto engine = ConnectedEngine(timeline.Get());
    ComPtr<IGraphBuilder> graph;
    ASSERT_EQ(engine->GetFilterGraph(&graph), S_OK);
    ComPtr<IPin> pin;
    ASSERT_EQ(engine->GetGroupOutputPin(0, &pin), S_OK);
    // In this mode the sink holds delivery in Receive; WaitUntilBlocked confirms it is held before
    // ScrapIt is tried.
    auto sink = MakeComObject<TestSink>(nullptr, TestSink::Mode::BlockInReceive);
    ASSERT_EQ(graph->AddFilter(sink.Get(), L"Capture"), S_OK);
    ASSERT_EQ(graph->ConnectDirect(pin.Get(), sink->Input(), nullptr), S_OK);
    ASSERT_EQ(graph.As<IMediaControl>()->Run(), S_OK);
    ASSERT_TRUE(sink->WaitUntilBlocked(std::chrono::seconds(30)));

    // ScrapIt stops the graph; a stall here fails the test instead of hanging the suite.
    auto scrapped = std::make_shared<std::promise<HRESULT>>();
    auto done = scrapped->get_future();
    std::thread([engine, scrapped] { scrapped->set_value(engine->ScrapIt()); }).detach();
    if (done.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "ScrapIt did not return while the sink blocked";
        std::abort();
    }
    EXPECT_EQ(done.get(), S_OK);
    OAFilterState state = -1;
    // ScrapIt leaves the graph stopped, and the engine answers E_UNEXPECTED for its pin and graph
    // afterwards.
    EXPECT_EQ(graph.As<IMediaControl>()->GetState(0, &state), S_OK);
    EXPECT_EQ(state, State_Stopped);
    EXPECT_EQ(engine->GetGroupOutputPin(0, &pin), E_UNEXPECTED);
    EXPECT_EQ(engine->GetFilterGraph(&graph), E_UNEXPECTED);
}

TEST_F(RenderEngineTest, TimelineWithoutGroupsConnectsWithoutPins)
{
    ComPtr<IAMTimeline> timeline;
    ASSERT_EQ(CoCreateInstance(CLSID_AMTimeline, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&timeline)), S_OK);
    // A timeline with no groups still connects; GetTimelineObject gives back the same object, and
    // there is no group 0.
    auto engine = ConnectedEngine(timeline.Get());
    ComPtr<IAMTimeline> back;
    ASSERT_EQ(engine->GetTimelineObject(&back), S_OK);
    EXPECT_EQ(back.Get(), timeline.Get());
    ComPtr<IPin> pin;
    EXPECT_EQ(engine->GetGroupOutputPin(0, &pin), E_INVALIDARG);
}

TEST_F(RenderEngineTest, FaultPointsFailTheEngineCalls)
{
    auto timeline = BuildTimeline({Measured(s_tones[2])});
    ComPtr<IRenderEngine> engine;
    ASSERT_EQ(CoCreateInstance(CLSID_RenderEngine, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&engine)), S_OK);
    {
        // The fault lasts for this scope only: the same call succeeds right after.
        ScopedFault fault("IRenderEngine::SetTimelineObject", E_OUTOFMEMORY);
        EXPECT_EQ(engine->SetTimelineObject(timeline.Get()), E_OUTOFMEMORY);
    }
    ASSERT_EQ(engine->SetTimelineObject(timeline.Get()), S_OK);
    {
        ScopedFault fault("IRenderEngine::ConnectFrontEnd", E_FAIL);
        EXPECT_EQ(engine->ConnectFrontEnd(), E_FAIL);
    }
    ASSERT_EQ(engine->ConnectFrontEnd(), S_OK);
    ComPtr<IPin> pin;
    // This fault lasts to the end of the test.
    ScopedFault fault("IRenderEngine::GetGroupOutputPin", VFW_E_NOT_FOUND);
    EXPECT_EQ(engine->GetGroupOutputPin(0, &pin), VFW_E_NOT_FOUND);
}

} // namespace
