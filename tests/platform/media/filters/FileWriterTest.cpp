// The File Writer: positioned and appended writes, the file complete at end of stream and on
// stop, and the failures a user can meet (a path that cannot be created, a full disk).
#include "tests/platform/media/graph/TestFilters.h"
#include "tests/support/TempFolder.h"

#include "platform/com/ComRuntime.h"
#include "platform/media/CaptureInterfaces.h"
#include "platform/media/MediaClasses.h"
#include "platform/media/MediaErrors.h"
#include "platform/system/FaultPoints.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace std::chrono_literals;

// As queries `object` for Interface and only records a failure when the result is not S_OK, so the
// test keeps going. On failure the returned ComPtr is empty, and a later call through it will
// fault.
template <typename Interface>
ComPtr<Interface> As(IUnknown* object)
{
    ComPtr<Interface> result;
    EXPECT_EQ(object->QueryInterface(IID_PPV_ARGS(&result)), S_OK);
    return result;
}

// ReadAll reads the whole file as raw bytes. A file that cannot be opened leaves the stream
// failed, so the iterator range is empty and the result is an empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The chunk's bytes are the text's characters. In the stream tests the optional position acts as a
// byte offset, so Bytes("4567", 8) belongs at offsets 8 to 11. With no position, the writer is
// left to place the chunk itself.
Chunk Bytes(const std::string& text, std::optional<REFERENCE_TIME> position = std::nullopt)
{
    return Chunk{std::vector<BYTE>(text.begin(), text.end()), position};
}

// StreamType has a major type and subtype but no format block. The first test shows that with this
// stream type the writer honours each sample's position, while the PCM test shows that other types
// ignore positions.
MediaType StreamType()
{
    AM_MEDIA_TYPE type{};
    type.majortype = MEDIATYPE_Stream;
    type.subtype = MEDIASUBTYPE_WAVE;
    return MediaType(type);
}

// WriterGraph is one graph holding a TestSource whose output is connected to a File Writer that
// targets `path`. The members keep the graph and both filters alive for the whole test.
struct WriterGraph {
    ComPtr<IGraphBuilder> graph;
    ComPtr<TestSource> source;
    ComPtr<IBaseFilter> writer;

    // The setup order is: name and mode on the writer, then both filters added, then the
    // connection. Every step is checked with EXPECT, so a failed step is reported and the setup
    // carries on.
    WriterGraph(const MediaType& type, std::vector<Chunk> chunks, const std::string& path)
    {
        EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&graph)), S_OK);
        EXPECT_EQ(CoCreateInstance(CLSID_FileWriter, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&writer)), S_OK);
        source = MakeComObject<TestSource>(std::vector<MediaType>{type}, std::move(chunks));
        // Each char is widened to one wchar_t, which gives the expected name only for single-byte
        // characters.
        const std::wstring wide(path.begin(), path.end());
        EXPECT_EQ(As<IFileSinkFilter>(writer.Get())->SetFileName(wide.c_str(), nullptr), S_OK);
        // The overwrite mode makes the writer replace an existing file rather than refuse it,
        // which the second test relies on.
        EXPECT_EQ(As<IFileSinkFilter2>(writer.Get())->SetMode(AM_FILE_OVERWRITE), S_OK);
        graph->AddFilter(source.Get(), L"Source");
        graph->AddFilter(writer.Get(), L"Writer");
        ComPtr<IEnumPins> pins;
        writer->EnumPins(&pins);
        IPin* input = nullptr;
        ULONG fetched = 0;
        // The writer's first enumerated pin is taken as its input. The reference it comes with is
        // released once the connection is made.
        pins->Next(1, &input, &fetched);
        EXPECT_EQ(graph->Connect(source->Output(), input), S_OK);
        input->Release();
    }

    // RunToEnd runs the graph, waits for the event that ends the run, then stops under a 10 s cap.
    // The stop happens whether or not an event came. The result is empty if no end event arrived.
    std::optional<TakenEvent> RunToEnd()
    {
        auto control = As<IMediaControl>(graph.Get());
        EXPECT_EQ(control->Run(), S_OK);
        auto end = WaitForEnd(As<IMediaEventEx>(graph.Get()).Get());
        RunCapped([&] { control->Stop(); }, 10s, "IMediaControl::Stop");
        return end;
    }
};

TEST(FileWriter, WritesStreamSamplesAtTheirBytePositions)
{
    TempFolder folder;
    const std::string path = folder.File("out.wav");
    // Data first, then the header going back to the start, as a wave writer fixes its sizes.
    WriterGraph chain(StreamType(), {Bytes("0123", 4), Bytes("4567", 8), Bytes("HEAD", 0), Bytes("89", 12)}, path);
    const auto end = chain.RunToEnd();
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->code, EC_COMPLETE);
    // The chunks land by position: HEAD at 0-3, 0123 at 4-7, 4567 at 8-11, 89 at 12-13. That gives
    // 14 bytes, even though the header came third.
    EXPECT_EQ(ReadAll(path), "HEAD0123456789");
}

TEST(FileWriter, AppendsOtherTypesAndReplacesAnOlderLongerFile)
{
    TempFolder folder;
    const std::string path = folder.File("out.pcm");
    // Pre-filling 1000 bytes checks that the overwrite truncates. For PCM the positions 500 and 0
    // are ignored and the chunks are appended in arrival order, giving six bytes.
    std::ofstream(path) << std::string(1000, 'z');
    WriterGraph chain(PcmType({8000, 1, 8}), {Bytes("abc", 500), Bytes("def", 0)}, path);
    const auto end = chain.RunToEnd();
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->code, EC_COMPLETE);
    EXPECT_EQ(ReadAll(path), "abcdef");
}

TEST(FileWriter, StopLeavesWhatWasWrittenInAClosedFile)
{
    TempFolder folder;
    const std::string path = folder.File("stopped.wav");
    WriterGraph chain(StreamType(), {Bytes("RIFF", 0)}, path);
    // Holding end of stream keeps the run going after RIFF is delivered, so the file is still open
    // when Stop comes.
    chain.source->HoldEndOfStream();
    auto control = As<IMediaControl>(chain.graph.Get());
    ASSERT_EQ(control->Run(), S_OK);
    // Stop is only sent once the source is holding, which means the four bytes have already been
    // handed to the writer.
    ASSERT_TRUE(chain.source->WaitUntilHolding(10s));
    RunCapped([&] { control->Stop(); }, 10s, "IMediaControl::Stop");
    EXPECT_EQ(ReadAll(path), "RIFF");
    std::filesystem::remove(path);
    EXPECT_FALSE(std::filesystem::exists(path)) << "no handle left open by the writer";
}

TEST(FileWriter, RunFailsWhenTheFileCannotBeCreated)
{
    TempFolder folder;
    struct Case {
        std::string path;
        HRESULT expected;
    };
    // There are two ways creation fails: a parent folder that does not exist, and a path that is
    // the temp folder itself.
    const Case kCases[] = {
        {folder.File("missing/out.wav"), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
        {folder.Path().string(), E_ACCESSDENIED}, // a folder, not a file
    };
    for (const Case& c : kCases) {
        WriterGraph chain(StreamType(), {Bytes("x", 0)}, c.path);
        auto control = As<IMediaControl>(chain.graph.Get());
        EXPECT_EQ(control->Run(), c.expected) << c.path;
        // -1 is not a filter state, so the check also fails if GetState writes nothing.
        OAFilterState state = -1;
        control->GetState(0, &state);
        EXPECT_EQ(state, State_Stopped);
        EXPECT_TRUE(chain.source->IsStopped()) << "filters started before the failure are stopped again";
    }
    WriterGraph unnamed(StreamType(), {}, folder.File("later.wav"));
    // An empty name is refused outright rather than stored.
    ASSERT_EQ(As<IFileSinkFilter>(unnamed.writer.Get())->SetFileName(L"", nullptr), E_INVALIDARG);

    // A link planted at the name is refused, and the file it points to stays as it was.
    const std::string target = folder.File("victim");
    std::ofstream(target) << "precious";
    // The link named planted.wav points at victim. Run must fail, and victim's content must stay
    // unchanged, so the writer does not write through the link.
    std::filesystem::create_symlink(target, folder.File("planted.wav"));
    WriterGraph planted(StreamType(), {Bytes("x", 0)}, folder.File("planted.wav"));
    EXPECT_TRUE(FAILED(As<IMediaControl>(planted.graph.Get())->Run()));
    EXPECT_EQ(ReadAll(target), "precious");
}

TEST(FileWriter, AFullDiskReportsAnErrorAbortAndNoCompletion)
{
    // /dev/full accepts opening, but every write to it fails for lack of space.
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full on this machine";
    }
    WriterGraph chain(PcmType({8000, 1, 8}), {Bytes("abc"), Bytes("def")}, "/dev/full");
    const auto end = chain.RunToEnd();
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->code, EC_ERRORABORT);
    // param1 of the abort carries the HRESULT of the failed write.
    EXPECT_EQ(end->param1, HRESULT_FROM_WIN32(ERROR_DISK_FULL));
    // Error is the last delivery result the source saw, meaning the writer's failure reached the
    // source and no more data flowed.
    EXPECT_EQ(chain.source->LastFlow(), FlowResult::Kind::Error) << "data stops after the failure";
}

TEST(FileWriter, KeepsItsNameAndMode)
{
    // No graph is built here, because name and mode are kept by the writer itself.
    ComPtr<IFileSinkFilter2> writer;
    ASSERT_EQ(CoCreateInstance(CLSID_FileWriter, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&writer)), S_OK);
    ASSERT_EQ(writer->SetFileName(L"/tmp/name.wav", nullptr), S_OK);
    LPWSTR name = nullptr;
    // The returned name is allocated with the COM task allocator, so the caller frees it with
    // CoTaskMemFree.
    ASSERT_EQ(writer->GetCurFile(&name, nullptr), S_OK);
    EXPECT_STREQ(name, L"/tmp/name.wav");
    CoTaskMemFree(name);
    // A mode value the writer does not accept is refused, and the mode set next is read back
    // unchanged.
    EXPECT_EQ(writer->SetMode(0x80), E_INVALIDARG);
    DWORD mode = 0;
    ASSERT_EQ(writer->SetMode(AM_FILE_OVERWRITE), S_OK);
    ASSERT_EQ(writer->GetMode(&mode), S_OK);
    EXPECT_EQ(mode, AM_FILE_OVERWRITE);
    // While `fault` is in scope, the named call returns the given code instead of doing its work.
    ScopedFault fault("IFileSinkFilter::SetFileName", E_OUTOFMEMORY);
    EXPECT_EQ(writer->SetFileName(L"/tmp/other.wav", nullptr), E_OUTOFMEMORY);
}

} // namespace
