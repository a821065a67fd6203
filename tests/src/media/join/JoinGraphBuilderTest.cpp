// Every way the render graph's construction can fail, provoked through the platform's fault
// points: the message (and the error text where one follows), and whether the job still runs.
#include "tests/src/media/join/JoinTestSupport.h"

#include "platform/com/ComRuntime.h"
#include "platform/media/MediaClasses.h"
#include "platform/media/MediaErrors.h"
#include "platform/system/FaultPoints.h"
#include "platform/system/FileApi.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TempFolder.h"

#include <cstdio>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Message = RecordingMessageSink::Message;

// The text the graph library gives for an HRESULT, which some failures print as a second message.
// Text is cut to fit 160 bytes.
std::string ErrorText(HRESULT hr)
{
    char text[160] = {};
    AMGetErrorTextA(hr, text, sizeof text);
    return text;
}

class JoinGraphBuilderTest : public ::testing::Test {
protected:
    // Each test starts from one probed 0.5 s WAV input.
    void SetUp() override
    {
        CoInitialize(nullptr);
        m_inputs = ProbeInputs({MakeToneFile(m_folder.File("a.wav"), {ToneKind::Wav, 440.0, 0.5, 44100, 2})});
    }
    void TearDown() override
    {
        // Clearing here keeps a fault armed by a case that stopped at a failed ASSERT from
        // reaching the next test.
        FaultPoints::Clear();
        CoUninitialize();
    }

    TempFolder m_folder;
    std::vector<JoinInput> m_inputs;
};

TEST_F(JoinGraphBuilderTest, FailuresThatStopTheBuild)
{
    // Every fault below returns E_OUTOFMEMORY, so the cases that print an error text expect that
    // code's text.
    const HRESULT code = E_OUTOFMEMORY;
    struct Case {
        const char* fault;
        int skip;
        std::vector<Message> expected;
    };
    // The mux's creation is armed by its class id, in the form GuidToString gives.
    const std::string mux = "CoCreateInstance:" + GuidToString(CLSID_WaveMux);
    // `skip` is how many matching calls pass before the fault fires. With skip 1, 2 and 3,
    // AddFilter fails for the mux, the writer and the wrapper in turn, so one AddFilter call
    // passes before the mux is added. Each expected message pairs its text with a second field,
    // which is "Error" for some and empty for the rest.
    const Case cases[] = {
        {"CoCreateInstance:RenderEngine", 0, {{"Could not create pRenderEngine", "Error"}}},
        {"IRenderEngine::SetTimelineObject", 0, {{"Could not SetTimelineObject", ""}}},
        {"IRenderEngine::ConnectFrontEnd", 0, {{"Could not ConnectFrontEnd", ""}}},
        {"CoCreateInstance:CaptureGraphBuilder2", 0, {{"Could not create ICaptureGraphBuilder2", ""}}},
        {"ICaptureGraphBuilder2::SetFiltergraph", 0, {{"Error pBuilder->SetFiltergraph( pGraph )", ""}}},
        {mux.c_str(), 0, {{"The program does not detect its file writer. Please install the program again!", "Error"}}},
        {"IFilterGraph::AddFilter", 1, {{"pGraph->AddFilter( pMux, Wave Mux )", ""}}},
        {"CoCreateInstance:FileWriter", 0, {{"failed to create wav writer!", ""}}},
        {"IFileSinkFilter::SetFileName", 0, {{"hr = pWriter->SetFileName( Filename, NULL );", ""}}},
        {"IFilterGraph::AddFilter", 2, {{"hr = pGraph->AddFilter( pWriterBase, Writer );", ""}}},
        {"CoCreateInstance:ACMWrapper",
         0,
         {{"The program does not detect its file ACM WRAPPER. Please install the latest DirectX!", "Error"}}},
        {"IFilterGraph::AddFilter", 3, {{"pGraph->AddFilter( pACM, Wave Format)", ""}}},
        {"IRenderEngine::GetGroupOutputPin", 0, {{"Could not GetGroupOutputPin( g, &pPin )", ""}}},
        {"ICaptureGraphBuilder2::RenderStream",
         0,
         {{"failed pBuilder->RenderStream( NULL, NULL, pPin, NULL, pMux )", ""}, {ErrorText(code), ""}}},
        {"IFilterGraph::QueryInterface(IMediaControl)", 0, {{"Could not get pControl", ""}}},
        {"IFilterGraph::QueryInterface(IMediaEventEx)", 0, {{"Could not get pEvent", ""}}},
        {"IMediaEventEx::SetNotifyWindow", 0, {{"can not SetNotifyWindow!!!", ""}}},
        {"IMediaControl::Run", 0, {{"can not pControl->Run()!!!", ""}, {ErrorText(code), ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fault) + " after " + std::to_string(c.skip));
        FaultPoints::Arm(c.fault, code, c.skip, 1);
        const JoinOutcome outcome = RunJoin(m_inputs, m_folder.File("out.wma"));
        EXPECT_TRUE(FAILED(outcome.built));
        EXPECT_EQ(outcome.messages, c.expected);
        // Clearing after each case means only the next case's fault is armed.
        FaultPoints::Clear();
    }
}

TEST_F(JoinGraphBuilderTest, InputGoneSinceItWasMeasuredIsNamed)
{
    // The path was measured in SetUp; each case changes the file only after that.
    const std::string path = m_inputs[0].path;
    struct Case {
        const char* name;
        void (*change)(const std::string& path);
        std::string expected;
    };
    const Case cases[] = {
        {"removed", [](const std::string& file) { std::filesystem::remove(file); },
         "Cannot read " + path + ": No such file or directory."},
        {"a folder now",
         [](const std::string& file) {
             // The first case already removed the file, so this remove finds nothing and returns
             // false without throwing; then a folder takes the file's place.
             std::filesystem::remove(file);
             std::filesystem::create_directory(file);
         },
         "Cannot read " + path + ": it is a folder, not a file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(path);
        const JoinOutcome outcome = RunJoin(m_inputs, m_folder.File("out.wma"));
        EXPECT_TRUE(FAILED(outcome.built));
        // Each case must give exactly one message, with "Error" in its second field.
        EXPECT_EQ(outcome.messages, (std::vector<Message>{{c.expected, "Error"}}));
    }
}

TEST_F(JoinGraphBuilderTest, TimelineWithoutGroupStopsAtTheGroupCount)
{
    // With no group added, the build carries on and stops only when it counts the groups, so two
    // messages follow.
    FaultPoints::Arm("IAMTimeline::AddGroup", E_FAIL);
    const JoinOutcome outcome = RunJoin(m_inputs, m_folder.File("out.wma"));
    EXPECT_TRUE(FAILED(outcome.built));
    EXPECT_EQ(outcome.Texts(),
              (std::vector<std::string>{"Could not add audio group", "Could not GetGroupCount( &Groups )"}));
}

TEST_F(JoinGraphBuilderTest, RefusedWaveFormatLetsTheJobRunInTheWrappersFormat)
{
    struct Case {
        const char* fault;
        std::vector<Message> expected;
    };
    const Case cases[] = {
        {"ICaptureGraphBuilder2::FindInterface", {{"can not FindInterface", ""}}},
        {"IAMStreamConfig::GetFormat", {}},
        {"IAMStreamConfig::SetFormat", {{"can not pASC->SetFormat(pmt)", ""}, {ErrorText(E_FAIL), ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // These three points lie on the way to setting the wrapper's output format. None of them
        // stops the build.
        FaultPoints::Arm(c.fault, E_FAIL, 0, 1);
        // Asked for 22 050 Hz mono; the wrapper keeps the group's 44 100 Hz stereo.
        const std::string output = m_folder.File(std::string("kept-") + std::to_string(&c - cases) + ".wma");
        // WaveFormatChoice{1, 1, 1} asks for 22 050 Hz mono, as in the end-to-end test's table.
        const JoinOutcome outcome = RunJoin(m_inputs, output, WaveFormatChoice{1, 1, 1});
        EXPECT_EQ(outcome.built, S_OK);
        EXPECT_EQ(outcome.finalEvent, EC_COMPLETE);
        // A failed GetFormat passes without a message, while the other two report theirs.
        EXPECT_EQ(outcome.messages, c.expected);
        const auto pcm = DecodeToPcm(output, 44100, 2);
        // Decoded as 44 100 Hz stereo, the output still holds about the input's 0.5 s.
        EXPECT_NEAR(static_cast<double>(pcm.size()) / 2 / 44100, 0.5, 0.1);
        FaultPoints::Clear();
    }
}

} // namespace
