/*
 * Runs the wave mux filter inside the platform's filter graph and checks the files it leaves. A
 * generated tone goes from PcmSourceFilter into the mux, optionally through an ACM Wrapper set to
 * another PCM format, and the mux's wave stream optionally goes into a File Writer. Each test
 * first writes the hand-off registry values (the .wma name and the OUTPUTWAVE mode), then builds a
 * JoinGraph, runs it, and either waits for completion or stops it part way. Afterwards it reads
 * the .wma back through DecodedSound and WmaProbe, and reads the wave file byte by byte. Every
 * blocking call has a cap, so a stalled graph fails the test instead of hanging it.
 */
#include "tests/components/wavemux/PcmSourceFilter.h"
#include "tests/platform/media/encode/DecodedSound.h"
#include "tests/platform/media/encode/WmaProbe.h"
#include "tests/support/AsfFileProperties.h"
#include "tests/support/TempFolder.h"

#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/CaptureInterfaces.h"
#include "platform/media/MediaClasses.h"
#include "platform/media/MediaErrors.h"
#include "platform/media/OutputMetadataInterfaces.h"
#include "platform/system/FaultPoints.h"
#include "platform/system/Registry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <optional>

namespace {

using namespace std::chrono_literals;

// Caps on every wait, so a stalled graph fails the test instead of hanging it.
constexpr long kCompletionCapMs = 60'000;
// Also caps how long tests wait for the source to deliver a given number of bytes.
constexpr auto kThreadCap = 60s;
constexpr const char* kHandOffKey = "Software\\KORVANE\\TESSARO";

// Runs `work` on its own thread; a call that does not return within the cap ends the test
// program with a failure, since the stuck thread cannot be abandoned safely.
template <typename Work>
auto Within(Work work, const char* what)
{
    // std::launch::async forces a separate thread. The future's destructor would still block on a
    // stuck call, so leaving this function by returning or throwing would hang anyway.
    auto result = std::async(std::launch::async, std::move(work));
    if (result.wait_for(kThreadCap) != std::future_status::ready) {
        std::fprintf(stderr, "%s did not return within the cap\n", what);
        // _Exit skips destructors and atexit handlers, so the blocked future is never destroyed
        // and the program ends at once.
        std::_Exit(EXIT_FAILURE);
    }
    return result.get();
}

// RegSetValueA writes the default (unnamed) value of `subKey` below the hand-off key, creating the
// subkey if it is missing. The mux reads each setting from such a subkey's default value.
void SetDefaultValue(const char* subKey, const std::string& text)
{
    HKEY key = nullptr;
    // In a void helper ASSERT leaves only this function; the test goes on with the failure
    // recorded.
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, kHandOffKey, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueA(key, subKey, REG_SZ, text.c_str(), static_cast<DWORD>(text.size())), ERROR_SUCCESS);
    RegCloseKey(key);
}

// The subkeys go first, because RegDeleteKeyA does not remove a key that still has subkeys. Every
// result is ignored, so clearing when nothing was written does no harm.
void ClearHandOff()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kHandOffKey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        RegDeleteKeyA(key, "OutputWMAName");
        RegDeleteKeyA(key, "OUTPUTWAVE");
        RegCloseKey(key);
    }
    RegDeleteKeyA(HKEY_CURRENT_USER, kHandOffKey);
}

void WriteHandOff(const std::string& wmaPath, const char* outputWave)
{
    SetDefaultValue("OutputWMAName", wmaPath);
    SetDefaultValue("OUTPUTWAVE", outputWave);
}

// EXPECT rather than ASSERT, so a failed creation is recorded and the caller gets a null pointer
// to check.
ComPtr<IBaseFilter> CreateMux()
{
    ComPtr<IBaseFilter> mux;
    EXPECT_EQ(CoCreateInstance(CLSID_WaveMux, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&mux)), S_OK);
    return mux;
}

// Returns the first pin of the wanted direction, or null when enumeration fails or no pin matches.
ComPtr<IPin> FindPin(IBaseFilter* filter, PIN_DIRECTION wanted)
{
    ComPtr<IEnumPins> pins;
    if (FAILED(filter->EnumPins(&pins))) {
        return nullptr;
    }
    ComPtr<IPin> pin;
    ULONG fetched = 0;
    // Taking &pin releases the pin fetched on the previous round, so only the pin returned here
    // keeps a reference.
    while (pins->Next(1, &pin, &fetched) == S_OK && fetched == 1) {
        PIN_DIRECTION direction = PINDIR_INPUT;
        if (SUCCEEDED(pin->QueryDirection(&direction)) && direction == wanted) {
            return pin;
        }
    }
    return nullptr;
}

// Each char becomes one wchar_t of the same value, which keeps ASCII paths such as the temp
// folder's unchanged.
std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// An unopenable file yields an empty vector, which is why callers check the size before reading
// header fields.
std::vector<BYTE> FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Little-endian read with no bounds check; e.g. bytes 2C 00 00 00 give 44. Callers assert the
// 44-byte header is present first.
std::uint32_t Little32(const std::vector<BYTE>& bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
}

std::uint16_t Little16(const std::vector<BYTE>& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Samples per encoder frame: up to 16000 Hz gives 512, up to 22050 Hz gives 1024, and above that
// 2048, so 44100 gives 2048. Tests use it as the slack for last-frame padding and the lead frames.
long long CoderFrame(int rate)
{
    return rate <= 16000 ? 512 : rate <= 22050 ? 1024 : 2048;
}

// source -> [ACM Wrapper set to `format`] -> mux -> [File Writer], in the platform's graph.
class JoinGraph {
public:
    struct Options {
        ToneFormat source;
        long long frames = 0; // 0: the source pushes until stopped
        // 4410 frames is a tenth of a second at 44100 Hz.
        long long pieceFrames = 4410;
        // When set, an ACM Wrapper goes between the source and the mux and is told this output
        // format.
        std::optional<ToneFormat> convertTo;
        std::string wavePath; // empty: no writer, the mux renders
    };

    // Steps use EXPECT, so one failure does not hide the others. If the graph or the mux cannot be
    // made, the constructor returns early with m_control null, and the destructor then skips Stop.
    explicit JoinGraph(const Options& options)
    {
        EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&m_graph)), S_OK);
        m_source = MakeComObject<PcmSourceFilter>(options.source, options.frames, options.pieceFrames);
        m_mux = CreateMux();
        if (!m_graph || !m_mux) {
            return;
        }
        EXPECT_EQ(m_graph->AddFilter(m_source.Get(), L"Source"), S_OK);
        EXPECT_EQ(m_graph->AddFilter(m_mux.Get(), L"Wave Mux"), S_OK);
        // Looked up once because both branches end at the mux input.
        ComPtr<IPin> muxInput = FindPin(m_mux.Get(), PINDIR_INPUT);
        if (options.convertTo) {
            ComPtr<IBaseFilter> acm;
            EXPECT_EQ(CoCreateInstance(CLSID_ACMWrapper, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&acm)), S_OK);
            EXPECT_EQ(m_graph->AddFilter(acm.Get(), L"Wave Format"), S_OK);
            // The source connects at its own format first. The wanted format is chosen only after
            // the whole chain is joined, as the comment below explains.
            EXPECT_EQ(m_graph->Connect(m_source->Output(), FindPin(acm.Get(), PINDIR_INPUT).Get()), S_OK);
            ComPtr<IPin> acmOutput = FindPin(acm.Get(), PINDIR_OUTPUT);
            EXPECT_EQ(m_graph->Connect(acmOutput.Get(), muxInput.Get()), S_OK);
            // Choosing the format afterwards reconnects the mux's input with the new type.
            ComPtr<IAMStreamConfig> config = acmOutput.As<IAMStreamConfig>();
            EXPECT_TRUE(config);
            if (config) {
                // The media type is built on the stack, and FreeMediaType releases its format
                // block once SetFormat has used it.
                AM_MEDIA_TYPE type = MakePcmMediaType(static_cast<DWORD>(options.convertTo->rate),
                                                      static_cast<WORD>(options.convertTo->channels),
                                                      static_cast<WORD>(options.convertTo->bits));
                EXPECT_EQ(config->SetFormat(&type), S_OK);
                FreeMediaType(type);
            }
        } else {
            EXPECT_EQ(m_graph->Connect(m_source->Output(), muxInput.Get()), S_OK);
        }
        // Without a writer the mux's output pin stays unconnected, and the mux is the last filter
        // in the graph.
        if (!options.wavePath.empty()) {
            ComPtr<IFileSinkFilter> writer;
            EXPECT_EQ(CoCreateInstance(CLSID_FileWriter, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&writer)), S_OK);
            EXPECT_EQ(writer->SetFileName(Wide(options.wavePath).c_str(), nullptr), S_OK);
            ComPtr<IBaseFilter> writerFilter = writer.As<IBaseFilter>();
            EXPECT_EQ(m_graph->AddFilter(writerFilter.Get(), L"Writer"), S_OK);
            EXPECT_EQ(m_graph->Connect(FindPin(m_mux.Get(), PINDIR_OUTPUT).Get(),
                                       FindPin(writerFilter.Get(), PINDIR_INPUT).Get()),
                      S_OK);
        }
        // Queried only after every filter is in place. A failed query leaves a null pointer.
        m_control = m_graph.As<IMediaControl>();
        m_events = m_graph.As<IMediaEvent>();
    }

    // Stops a graph the test left running, through Within, so a hanging Stop ends the program
    // instead of blocking it.
    ~JoinGraph()
    {
        if (m_control) {
            Stop();
        }
    }

    // The format the mux was given, from its input connection.
    ToneFormat MuxFormat() const
    {
        // Falls back to ToneFormat's defaults (44100/2/16) when the input is unconnected or the
        // type carries no WAVEFORMATEX.
        AM_MEDIA_TYPE type{};
        ToneFormat format{};
        if (SUCCEEDED(FindPin(m_mux.Get(), PINDIR_INPUT)->ConnectionMediaType(&type))) {
            if (const WAVEFORMATEX* wave = WaveFormatOf(type)) {
                format = ToneFormat{static_cast<int>(wave->nSamplesPerSec), wave->nChannels, wave->wBitsPerSample};
            }
            FreeMediaType(type);
        }
        return format;
    }

    // Returns the HRESULT unchanged, because some tests expect Run itself to fail with the
    // hand-off error.
    HRESULT Run() { return m_control->Run(); }
    void Stop()
    {
        Within([this] { return m_control->Stop(); }, "IMediaControl::Stop");
    }
    // The completion code, or 0 when none came within the cap.
    long WaitForCompletion()
    {
        // On timeout WaitForCompletion leaves `code` at 0, which matches no EC_ code the tests
        // expect.
        long code = 0;
        m_events->WaitForCompletion(kCompletionCapMs, &code);
        return code;
    }
    // The first parameter of the first event with `code` queued so far, if any.
    std::optional<LONG_PTR> FindEvent(long code)
    {
        // GetEvent with a zero timeout drains the whole queue, so a later call sees only events
        // queued after this one.
        long found = 0;
        LONG_PTR param1 = 0;
        LONG_PTR param2 = 0;
        std::optional<LONG_PTR> result;
        while (m_events->GetEvent(&found, &param1, &param2, 0) == S_OK) {
            if (found == code && !result) {
                result = param1;
            }
        }
        return result;
    }
    // The reference is valid only while this JoinGraph holds m_source.
    PcmSourceFilter& Source() { return *m_source; }
    IBaseFilter* Mux() { return m_mux.Get(); }
    IMediaControl* Control() { return m_control.Get(); }

private:
    ComPtr<IGraphBuilder> m_graph;
    ComPtr<PcmSourceFilter> m_source;
    ComPtr<IBaseFilter> m_mux;
    ComPtr<IMediaControl> m_control;
    ComPtr<IMediaEvent> m_events;
};

class WaveMuxTest : public testing::Test {
protected:
    // ClearHandOff makes sure one test's hand-off values do not reach the next test's mux.
    void SetUp() override
    {
        CoInitialize(nullptr);
        ClearHandOff();
    }
    void TearDown() override
    {
        // Undoes the fault points and the class registration override that some tests set. This
        // runs after every JoinGraph in the test body is gone, and before CoUninitialize.
        FaultPoints::Clear();
        SetClassRegistrationFile("");
        CoUninitialize();
    }

    TempFolder m_folder;
};

// Four bytes per frame (2 channels × 16 bits), which is why tests turn DeliveredBytes into frames
// by dividing by 4.
constexpr ToneFormat kCdStereo{44100, 2, 16};

// The creation date an ASF file states, in seconds since 1970, or -1 when it has none.
long long AsfCreationSeconds(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const std::size_t object = AsfFileProperties::Find(data);
    if (object == std::string::npos) {
        return -1;
    }
    const std::size_t at = object + AsfFileProperties::kCreationDate;
    unsigned long long units = 0;
    // Runs from byte 7 down, so the most significant byte is shifted in first.
    for (int i = 7; i >= 0; --i) {
        units = (units << 8) | static_cast<unsigned char>(data[at + static_cast<std::size_t>(i)]);
    }
    constexpr long long kSecondsFrom1601To1970 = 11'644'473'600LL;
    return static_cast<long long>(units / 10'000'000ULL) - kSecondsFrom1601To1970;
}

long long NowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

// Checks the class ID, the Stream/WAVE type the output pin offers, the PCM formats the input
// accepts, and the interleaving setting.
TEST_F(WaveMuxTest, ModuleMakesTheFilterWithItsPinsAndInterleavingSetting)
{
    ComPtr<IBaseFilter> mux = CreateMux();
    ASSERT_TRUE(mux);
    CLSID clsid{};
    EXPECT_EQ(mux->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_WaveMux);

    ComPtr<IPin> input = FindPin(mux.Get(), PINDIR_INPUT);
    ComPtr<IPin> output = FindPin(mux.Get(), PINDIR_OUTPUT);
    ASSERT_TRUE(input);
    ASSERT_TRUE(output);
    AM_MEDIA_TYPE offered{};
    ASSERT_EQ(output->GetMediaType(0, &offered), S_OK);
    EXPECT_EQ(offered.majortype, MEDIATYPE_Stream);
    EXPECT_EQ(offered.subtype, MEDIASUBTYPE_WAVE);
    FreeMediaType(offered);

    // The input takes the PCM the encoder can code and nothing else.
    struct Offer {
        ToneFormat format;
        HRESULT accepted;
    };
    // QueryAccept answers S_OK to accept and S_FALSE to refuse. Here 96 kHz, six channels and 24
    // bits are refused.
    for (const Offer& offer : {Offer{{44100, 2, 16}, S_OK}, Offer{{22050, 1, 8}, S_OK}, Offer{{8000, 2, 8}, S_OK},
                               Offer{{48000, 1, 16}, S_OK}, Offer{{96000, 2, 16}, S_FALSE},
                               Offer{{44100, 6, 16}, S_FALSE}, Offer{{44100, 2, 24}, S_FALSE}}) {
        AM_MEDIA_TYPE type =
            MakePcmMediaType(static_cast<DWORD>(offer.format.rate), static_cast<WORD>(offer.format.channels),
                             static_cast<WORD>(offer.format.bits));
        EXPECT_EQ(input->QueryAccept(&type), offer.accepted)
            << offer.format.rate << "/" << offer.format.channels << "/" << offer.format.bits;
        FreeMediaType(type);
    }

    ComPtr<IConfigInterleaving> interleaving = mux.As<IConfigInterleaving>();
    ASSERT_TRUE(interleaving);
    InterleavingMode mode = INTERLEAVE_NONE_BUFFERED;
    EXPECT_EQ(interleaving->put_Mode(INTERLEAVE_FULL), S_OK);
    EXPECT_EQ(interleaving->get_Mode(&mode), S_OK);
    EXPECT_EQ(mode, INTERLEAVE_FULL);
    // An out-of-range mode is refused and leaves the earlier mode in place, as the next get shows.
    EXPECT_EQ(interleaving->put_Mode(static_cast<InterleavingMode>(7)), E_INVALIDARG);
    EXPECT_EQ(interleaving->get_Mode(&mode), S_OK);
    EXPECT_EQ(mode, INTERLEAVE_FULL);
}

// Each case points the class registration file at different contents. In the last case the path
// names a file that was removed.
TEST_F(WaveMuxTest, MissingModuleOrRegistrationIsClassNotRegistered)
{
    struct Case {
        const char* what;
        std::string contents; // nullopt-like: empty means no file at all
    };
    const Case cases[] = {
        {"module file missing", "{3C78B8E2-6C4D-11D1-ADE2-0000F875A88B} no-such-wavemux.so\n"},
        {"class not listed", "{00000000-6C4D-11D1-ADE2-0000F875A88B} wavemux.so\n"},
        {"no registration file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = m_folder.File("com-classes.txt");
        // Removes the previous case's file, so the "no registration file" case really has none.
        std::filesystem::remove(file);
        if (!c.contents.empty()) {
            std::ofstream(file) << c.contents;
        }
        SetClassRegistrationFile(file);
        ComPtr<IBaseFilter> mux;
        EXPECT_EQ(CoCreateInstance(CLSID_WaveMux, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&mux)),
                  REGDB_E_CLASSNOTREG);
        // The out pointer stays null when creation fails.
        EXPECT_FALSE(mux);
    }
}

TEST_F(WaveMuxTest, JoinWritesTheWmaBeforeTheWaveStreamCompletes)
{
    struct Case {
        ToneFormat format;
        const char* outputWave;
        bool writer;
    };
    // The program's output formats, both wave modes, and the mux as the last filter.
    const Case cases[] = {
        {{44100, 2, 16}, "0", true}, {{22050, 1, 8}, "1", true},   {{11025, 2, 16}, "1", true},
        {{8000, 2, 8}, "0", true},   {{11025, 1, 16}, "0", false}, {{44100, 2, 16}, "1", true},
    };
    // 66150 frames, 1.5 s at the source's 44100 Hz.
    constexpr long long kSourceFrames = 44100 * 3 / 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format.rate << "/" << c.format.channels << "/" << c.format.bits
                                        << " OUTPUTWAVE " << c.outputWave);
        const std::string wmaPath = m_folder.File("joined.wma");
        const std::string wavePath = m_folder.File("temp.wav");
        std::filesystem::remove(wmaPath);
        std::filesystem::remove(wavePath);
        WriteHandOff(wmaPath, c.outputWave);

        // The source is always CD stereo. The ACM Wrapper converts to the case's format, and the
        // writer is left out when c.writer is false.
        JoinGraph::Options options{kCdStereo, kSourceFrames, 4410, c.format, c.writer ? wavePath : ""};
        JoinGraph graph(options);
        const ToneFormat format = graph.MuxFormat();
        ASSERT_EQ(format.rate, c.format.rate);
        ASSERT_EQ(format.channels, c.format.channels);
        ASSERT_EQ(format.bits, c.format.bits);
        ASSERT_EQ(graph.Run(), S_OK);
        ASSERT_EQ(graph.WaitForCompletion(), EC_COMPLETE);

        // Read before Stop: completion alone must mean the .wma is whole.
        const long long frames = (kSourceFrames * c.format.rate + 44100 / 2) / 44100;
        // `frames` is the source length at the new rate, rounded half up. E.g. at 11025 Hz,
        // 16537.5 becomes 16538; at 8000 Hz it is exactly 12000.
        const DecodedSound audio = DecodedSound::FromFile(wmaPath);
        EXPECT_EQ(audio.sampleRate, c.format.rate);
        EXPECT_EQ(audio.channels, c.format.channels);
        // One frame short is allowed for the conversion's rounding.
        EXPECT_GE(audio.Frames(), frames - 1);
        // The upper bound allows for the last frame's padding and the frame of silence after it;
        // e.g. at 44100 Hz, fewer than 66150 + 4096 frames.
        EXPECT_LT(audio.Frames(), frames + 2 * CoderFrame(c.format.rate));
        // Half scale, or a quarter where the wrapper mixed both channels into one.
        EXPECT_GT(audio.TonePower(0, 440.0, c.format.rate / 10, c.format.rate / 10), 0.01);
        // The stated length runs to the sound's end on the packets' timeline, after the two lead
        // frames, rounded up to the millisecond.
        EXPECT_NEAR(WmaProbe::Of(wmaPath).seconds, 1.5 + 2.0 * CoderFrame(c.format.rate) / c.format.rate, 0.002);

        // Without a writer there is no wave file to check.
        if (!c.writer) {
            continue;
        }
        const std::vector<BYTE> wave = FileBytes(wavePath);
        // E.g. 2 channels × 16 bits / 8 = 4, and 1 channel × 8 bits / 8 = 1.
        const std::uint32_t blockAlign = static_cast<std::uint32_t>(c.format.channels * c.format.bits / 8);
        // The offsets read below assume the 44-byte canonical header: a 16-byte fmt chunk directly
        // followed by the data chunk header.
        ASSERT_GE(wave.size(), 44u);
        EXPECT_EQ(std::memcmp(wave.data(), "RIFF", 4), 0);
        EXPECT_EQ(std::memcmp(wave.data() + 8, "WAVEfmt ", 8), 0);
        EXPECT_EQ(Little16(wave, 20), WAVE_FORMAT_PCM);
        EXPECT_EQ(Little16(wave, 22), c.format.channels);
        EXPECT_EQ(Little32(wave, 24), static_cast<std::uint32_t>(c.format.rate));
        // Byte rate is rate × blockAlign; e.g. 44100 × 4 = 176400.
        EXPECT_EQ(Little32(wave, 28), c.format.rate * blockAlign);
        EXPECT_EQ(Little16(wave, 32), blockAlign);
        EXPECT_EQ(Little16(wave, 34), c.format.bits);
        EXPECT_EQ(std::memcmp(wave.data() + 36, "data", 4), 0);
        // The data chunk's stated size, which is compared to the frame count below.
        const std::uint32_t dataBytes = Little32(wave, 40);
        // The ACM Wrapper's conversion may round by a frame; the header says what passed.
        EXPECT_NEAR(static_cast<double>(dataBytes), static_cast<double>(frames * blockAlign), blockAlign);
        // Only whole frames pass.
        EXPECT_EQ(dataBytes % blockAlign, 0u);
        // In mode "0" the file is only the header, but the RIFF size still counts the data and its
        // pad byte. E.g. 22050/1/8 passes 33075 bytes, so the RIFF size is 36 + 33075 + 1 = 33112.
        if (std::string(c.outputWave) == "0") {
            EXPECT_EQ(wave.size(), 44u);
            EXPECT_EQ(Little32(wave, 4), 36 + dataBytes + (dataBytes & 1));
        } else {
            // In mode "1" the data follows the header, plus a pad byte when its size is odd.
            EXPECT_EQ(wave.size(), 44u + dataBytes + (dataBytes & 1));
            EXPECT_EQ(Little32(wave, 4), wave.size() - 8);
            // Only where the wrapper's output is CD stereo again are the bytes compared with the
            // tone, frame for frame from frame 0.
            if (c.format.rate == kCdStereo.rate && c.format.channels == kCdStereo.channels &&
                c.format.bits == kCdStereo.bits) {
                const std::vector<BYTE> expected = PcmSourceFilter::Tone(kCdStereo, 0, kSourceFrames);
                EXPECT_TRUE(std::equal(expected.begin(), expected.end(), wave.begin() + 44, wave.end()));
            }
            // Decoding the wave file checks that the passed data really is the tone and not just
            // the right size.
            const DecodedSound passed = DecodedSound::FromFile(wavePath);
            EXPECT_EQ(passed.Frames(), static_cast<long long>(dataBytes / blockAlign));
            EXPECT_GT(passed.TonePower(0, 440.0, c.format.rate / 10, c.format.rate / 10), 0.01);
        }
        // Stops before the next case, which removes and reuses the same two paths.
        graph.Stop();
    }
}

TEST_F(WaveMuxTest, StopMidWayLeavesAShorterValidWma)
{
    const std::string wmaPath = m_folder.File("stopped.wma");
    WriteHandOff(wmaPath, "1");
    // Straight from an endless source that outruns the encoder: once more than the mux's
    // queue holds has gone out, Receive waits on the full queue, and Stop must release it.
    constexpr long long kPieceFrames = 44100 / 5;
    // 8820 frames × 4 bytes = 35280 bytes per piece.
    constexpr std::uint64_t kPieceBytes = kPieceFrames * 4;
    // The source is endless (frames 0), and there is no ACM Wrapper, so the source feeds the mux
    // directly.
    JoinGraph graph({kCdStereo, 0, kPieceFrames, std::nullopt, m_folder.File("stopped.wav")});
    ASSERT_EQ(graph.Run(), S_OK);
    // 40 pieces = 1,411,200 bytes, 8 s of audio, which is more than the mux's queue holds.
    ASSERT_TRUE(graph.Source().WaitForDelivered(40 * kPieceBytes, kThreadCap));
    graph.Stop();
    // Bytes to frames at four bytes per frame.
    const auto delivered = static_cast<long long>(graph.Source().DeliveredBytes() / 4);
    // Flushing means the source's last Deliver was refused because Stop flushed the mux.
    EXPECT_EQ(graph.Source().LastResult(), FlowResult::Kind::Flushing);

    const WmaProbe probe = WmaProbe::Of(wmaPath);
    ASSERT_TRUE(probe.opened);
    const DecodedSound audio = DecodedSound::FromFile(wmaPath);
    // The file must open and decode even though the stream never reached its end.
    EXPECT_EQ(audio.sampleRate, 44100);
    // Everything the encoder took is in the file: all that was delivered but the queued
    // pieces (16) and the one being coded, and nothing more than the last coder frame filled
    // up and the frame of silence after it, which decoders play out as well.
    EXPECT_GT(audio.Frames(), delivered - 17 * kPieceFrames - CoderFrame(44100));
    // Nothing beyond what was delivered, apart from the padding of the last frame and the frame of
    // silence after it: 2 × 2048 frames.
    EXPECT_LT(audio.Frames(), delivered + 2 * CoderFrame(44100));
    // The stated length must agree with the decoded one within two coder frames, about 0.093 s.
    EXPECT_NEAR(probe.seconds, audio.Seconds(), 2.0 * CoderFrame(44100) / 44100);
    // A stop part way posts neither completion nor abort.
    EXPECT_FALSE(graph.FindEvent(EC_COMPLETE));
    EXPECT_FALSE(graph.FindEvent(EC_ERRORABORT));
}

TEST_F(WaveMuxTest, StopWhoseTrailerCannotBeWrittenLeavesNoFile)
{
    const std::string wmaPath = m_folder.File("unfinished.wma");
    WriteHandOff(wmaPath, "0");
    JoinGraph graph({kCdStereo, 0, 4410, std::nullopt, m_folder.File("unfinished.wav")});
    ASSERT_EQ(graph.Run(), S_OK);
    // 20 pieces of 4410 frames × 4 bytes = 352,800 bytes. The fault is armed only after data
    // flows, so only the final write fails.
    ASSERT_TRUE(graph.Source().WaitForDelivered(20 * 4410 * 4, kThreadCap));
    // Makes WmaFileEncoder::Finish return disk-full for as long as `fault` lives, which covers the
    // Stop below.
    ScopedFault fault("WmaFileEncoder::Finish", HRESULT_FROM_WIN32(ERROR_DISK_FULL));
    graph.Stop();
    // A file whose trailer could not be written is removed instead of being left behind.
    EXPECT_FALSE(std::filesystem::exists(wmaPath));
}

TEST_F(WaveMuxTest, RunAndStopRepeatedlyAlwaysLeavesAValidWma)
{
    const std::string wmaPath = m_folder.File("hammer.wma");
    WriteHandOff(wmaPath, "0");
    // 1024-frame pieces are 4096 bytes each. The same graph and the same .wma path serve every
    // round.
    JoinGraph graph({kCdStereo, 0, 1024, std::nullopt, m_folder.File("hammer.wav")});
    // Stops at every stage: before any data, in the first pieces, with a full queue.
    for (std::uint64_t bytes : {0u, 4096u, 40960u, 409600u, 0u, 1u, 819200u, 4096u}) {
        SCOPED_TRACE(bytes);
        ASSERT_EQ(graph.Run(), S_OK);
        // A target of 0 is met immediately, so Stop can come before the first piece.
        ASSERT_TRUE(graph.Source().WaitForDelivered(bytes, kThreadCap));
        graph.Stop();
        const WmaProbe probe = WmaProbe::Of(wmaPath);
        EXPECT_TRUE(probe.opened);
        // The codec name as the probe reports it.
        EXPECT_EQ(probe.codec, "wmav2");
        EXPECT_GE(probe.seconds, 0.0);
        // At most what was delivered, the last frame's padding and the frame of silence after it.
        EXPECT_LE(DecodedSound::FromFile(wmaPath).Frames(),
                  static_cast<long long>(graph.Source().DeliveredBytes() / 4) + 2 * CoderFrame(44100));
    }
}

TEST_F(WaveMuxTest, RunFailsWithoutHandOffOrWritableOutput)
{
    struct Case {
        const char* what;
        std::optional<std::string> wmaPath; // nullopt: no hand-off at all
        HRESULT expected;
    };
    const Case cases[] = {
        {"no hand-off", std::nullopt, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
        {"empty output name", std::string(), HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
        {"missing folder", m_folder.File("missing/out.wma"), HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
        {"a folder", m_folder.Path().string(), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without a hand-off, so a previous case's values cannot satisfy this
        // one.
        ClearHandOff();
        if (c.wmaPath) {
            WriteHandOff(*c.wmaPath, "0");
        }
        // A finite source of one second, so a Run that did succeed would still end by itself.
        JoinGraph graph({kCdStereo, 44100, 4410, std::nullopt, m_folder.File("refused.wav")});
        // Run reports the hand-off problem; e.g. with no hand-off at all, ERROR_FILE_NOT_FOUND.
        EXPECT_EQ(graph.Run(), c.expected);
        OAFilterState state = State_Running;
        // A refused Run leaves the graph stopped, not half-started.
        EXPECT_EQ(graph.Control()->GetState(0, &state), S_OK);
        EXPECT_EQ(state, State_Stopped);
        // The source never got to push anything.
        EXPECT_EQ(graph.Source().DeliveredBytes(), 0u);
    }
    // The mux does not create missing folders for its output.
    EXPECT_FALSE(std::filesystem::exists(m_folder.File("missing")));

    // A hand-off naming only the output is enough; the header-only wave stream is the default.
    ClearHandOff();
    // Only the name is written, with no OUTPUTWAVE subkey.
    SetDefaultValue("OutputWMAName", m_folder.File("only-name.wma"));
    JoinGraph graph({kCdStereo, 4410, 4410, std::nullopt, m_folder.File("only-name.wav")});
    ASSERT_EQ(graph.Run(), S_OK);
    ASSERT_EQ(graph.WaitForCompletion(), EC_COMPLETE);
    // 44 bytes is the header-only wave stream, the same as mode "0".
    EXPECT_EQ(std::filesystem::file_size(m_folder.File("only-name.wav")), 44u);
}

TEST_F(WaveMuxTest, EncodingFailureAbortsTheJobWithItsCodeAndStopsTheSource)
{
    const std::string wmaPath = m_folder.File("failed.wma");
    WriteHandOff(wmaPath, "0");
    const HRESULT diskFull = HRESULT_FROM_WIN32(ERROR_DISK_FULL);
    // The third argument lets five Write calls through before the fault fires, which the
    // five-piece check below relies on.
    ScopedFault fault("WmaFileEncoder::Write", diskFull, 5);
    JoinGraph graph({kCdStereo, 0, 4410, std::nullopt, m_folder.File("failed.wav")});
    ASSERT_EQ(graph.Run(), S_OK);
    // The encoder failure ends the job as an abort, not as a completion.
    ASSERT_EQ(graph.WaitForCompletion(), EC_ERRORABORT);
    // The abort event's first parameter carries the HRESULT that failed.
    EXPECT_EQ(graph.FindEvent(EC_ERRORABORT), std::optional<LONG_PTR>(diskFull));
    // The refusal travels upstream: the endless source ends by itself.
    EXPECT_TRUE(graph.Source().WaitForDelivered(UINT64_MAX, kThreadCap));
    EXPECT_EQ(graph.Source().LastResult(), FlowResult::Kind::Error);
    graph.Stop();
    // FindEvent drained the queue above, so this checks the events posted since then.
    EXPECT_FALSE(graph.FindEvent(EC_COMPLETE));

    // The five pieces coded before the failure are a readable file.
    const DecodedSound audio = DecodedSound::FromFile(wmaPath);
    // Integer division: 22050 frames plus up to two coder frames of padding still gives 5.
    EXPECT_EQ(audio.Frames() / 4410, 5);
    // 0.5 s plus two lead frames, about 0.593 s, with two coder frames of tolerance.
    EXPECT_NEAR(WmaProbe::Of(wmaPath).seconds, 0.5 + 2.0 * CoderFrame(44100) / 44100, 2.0 * CoderFrame(44100) / 44100);
}

TEST_F(WaveMuxTest, NameSetOnTheMuxWinsOverTheSharedHandOff)
{
    // Another job's hand-off, written after this mux was told its own file.
    const std::string ownPath = m_folder.File("own.wma");
    const std::string otherPath = m_folder.File("other.wma");
    // One second of tone, which the frame check below expects to find in own.wma.
    JoinGraph graph({kCdStereo, 44100, 4410, std::nullopt, m_folder.File("own.wav")});
    ComPtr<IFileSinkFilter> sink = ComPtr<IBaseFilter>(graph.Mux()).As<IFileSinkFilter>();
    ASSERT_TRUE(sink);
    ASSERT_EQ(sink->SetFileName(Wide(ownPath).c_str(), nullptr), S_OK);
    // Written after SetFileName, naming the other file and mode "1", so the mux must keep its own
    // name while taking the wave mode from here.
    WriteHandOff(otherPath, "1");
    ASSERT_EQ(graph.Run(), S_OK);
    ASSERT_EQ(graph.WaitForCompletion(), EC_COMPLETE);
    graph.Stop();
    EXPECT_FALSE(std::filesystem::exists(otherPath));
    // 44100 frames, within two coder frames (4096).
    EXPECT_NEAR(static_cast<double>(DecodedSound::FromFile(ownPath).Frames()), 44100.0, 2 * CoderFrame(44100));
    // The wave setting still comes from the hand-off.
    EXPECT_EQ(std::filesystem::file_size(m_folder.File("own.wav")), 44u + 44100u * 4u);

    // GetCurFile hands back a CoTaskMemAlloc string, which is freed with CoTaskMemFree below.
    LPWSTR current = nullptr;
    ASSERT_EQ(sink->GetCurFile(&current, nullptr), S_OK);
    EXPECT_EQ(std::wstring(current), Wide(ownPath));
    CoTaskMemFree(current);
    // Only a stopped mux takes a new name, and never an empty one.
    EXPECT_EQ(sink->SetFileName(L"", nullptr), E_INVALIDARG);
    // The graph runs again, so the mux is no longer stopped.
    ASSERT_EQ(graph.Run(), S_OK);
    // A running mux refuses a new name and keeps its old one.
    EXPECT_EQ(sink->SetFileName(Wide(otherPath).c_str(), nullptr), VFW_E_NOT_STOPPED);
    graph.Stop();
}

// Tags and chapters go into the file the mux starts next; they are set only while stopped and
// only in order of start.
TEST_F(WaveMuxTest, TagsAndChaptersReachTheFile)
{
    const std::string path = m_folder.File("marked.wma");
    JoinGraph graph({kCdStereo, 44100, 4410, std::nullopt, m_folder.File("marked.wav")});
    ComPtr<IBaseFilter> mux(graph.Mux());
    ComPtr<IFileSinkFilter> sink = mux.As<IFileSinkFilter>();
    ComPtr<IOutputMetadata> metadata = mux.As<IOutputMetadata>();
    ASSERT_TRUE(sink && metadata);
    ASSERT_EQ(sink->SetFileName(Wide(path).c_str(), nullptr), S_OK);
    // Times are in 100-ns units, so 5,000,000 is 0.5 s. Chapters given out of order are refused as
    // a whole.
    const OutputChapter backwards[] = {{5'000'000, "later"}, {0, "earlier"}};
    EXPECT_EQ(metadata->SetChapters(backwards, 2), E_INVALIDARG);
    // A non-ASCII title checks that UTF-8 text reaches the file unchanged.
    const OutputChapter chapters[] = {{0, "Één"}, {5'000'000, "two"}};
    ASSERT_EQ(metadata->SetChapters(chapters, 2), S_OK);
    // The empty artist leaves no artist tag at all, as the "(none)" check below shows.
    ASSERT_EQ(metadata->SetTags("Title", "", "Album"), S_OK);
    // Taken before Run, so the file's creation date must be at or after it.
    const long long started = NowSeconds();
    ASSERT_EQ(graph.Run(), S_OK);
    // While running, both setters refuse and leave the tags and chapters already given in place.
    EXPECT_EQ(metadata->SetTags("Late", nullptr, nullptr), VFW_E_NOT_STOPPED);
    EXPECT_EQ(metadata->SetChapters(nullptr, 0), VFW_E_NOT_STOPPED);
    ASSERT_EQ(graph.WaitForCompletion(), EC_COMPLETE);
    graph.Stop();

    // Read back through libavformat, independent of the platform's own probe.
    AVFormatContext* format = nullptr;
    ASSERT_GE(avformat_open_input(&format, path.c_str(), nullptr, nullptr), 0);
    const auto tag = [](AVDictionary* dictionary, const char* key) {
        const AVDictionaryEntry* entry = av_dict_get(dictionary, key, nullptr, 0);
        return entry ? std::string(entry->value) : std::string("(none)");
    };
    EXPECT_EQ(tag(format->metadata, "title"), "Title");
    EXPECT_EQ(tag(format->metadata, "artist"), "(none)");
    EXPECT_EQ(tag(format->metadata, "album"), "Album");
    ASSERT_EQ(format->nb_chapters, 2u);
    // Brings the second chapter's start from its time base back to 100-ns units.
    EXPECT_EQ(av_rescale_q(format->chapters[1]->start, format->chapters[1]->time_base, AVRational{1, 10'000'000}),
              5'000'000);
    EXPECT_EQ(tag(format->chapters[0]->metadata, "title"), "Één");
    avformat_close_input(&format);
    // The file is dated when it was made (readers show a missing date as 1 January 1970).
    const long long created = AsfCreationSeconds(path);
    // The date lies between the start of the run and now, so it is neither zero nor some fixed
    // value.
    EXPECT_GE(created, started);
    EXPECT_LE(created, NowSeconds());
}
