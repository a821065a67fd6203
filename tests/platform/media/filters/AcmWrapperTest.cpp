// The ACM Wrapper: PCM conversion with exact frame counts, stream configuration and
// reconnection, and being found upstream of a sink.
#include "tests/platform/media/graph/TestFilters.h"

#include "platform/com/ComRuntime.h"
#include "platform/media/CaptureInterfaces.h"
#include "platform/media/MediaClasses.h"
#include "platform/media/MediaErrors.h"
#include "platform/system/FaultPoints.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace std::chrono_literals;

// Creates an in-process COM object by class ID. A failed creation is recorded as a non-fatal
// expectation, so the possibly empty pointer is still returned and the test goes on.
template <typename Interface>
ComPtr<Interface> Create(const CLSID& clsid)
{
    ComPtr<Interface> object;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&object)), S_OK);
    return object;
}

// Queries `object` for `Interface`, recording a non-fatal failure if the query does not return
// S_OK. `object` is dereferenced, so it must not be null.
template <typename Interface>
ComPtr<Interface> As(IUnknown* object)
{
    ComPtr<Interface> result;
    EXPECT_EQ(object->QueryInterface(IID_PPV_ARGS(&result)), S_OK);
    return result;
}

// Returns the first pin whose direction matches `wanted`, or null if there is none. Each pin that
// does not match is released when `owned` goes out of scope at the end of its iteration.
ComPtr<IPin> PinOf(IBaseFilter* filter, PIN_DIRECTION wanted)
{
    ComPtr<IEnumPins> pins;
    filter->EnumPins(&pins);
    IPin* pin = nullptr;
    ULONG fetched = 0;
    while (pins->Next(1, &pin, &fetched) == S_OK) {
        auto owned = ComPtr<IPin>::Attach(pin);
        PIN_DIRECTION direction;
        owned->QueryDirection(&direction);
        if (direction == wanted) {
            return owned;
        }
    }
    return nullptr;
}

// Sample values of channel 0 as numbers around 0, whatever the sample size.
std::vector<double> Channel0(const std::vector<BYTE>& data, const PcmLayout& layout)
{
    std::vector<double> values;
    // Bytes per frame, for example 2 channels × 16 bits / 8 = 4. The loop condition drops a
    // trailing partial frame.
    const std::size_t frameBytes = layout.channels * layout.bits / 8u;
    for (std::size_t offset = 0; offset + frameBytes <= data.size(); offset += frameBytes) {
        if (layout.bits == 8) {
            // 8-bit PCM is unsigned and centred on 128, so 0 maps to -1.0 and 128 maps to 0.0.
            values.push_back((data[offset] - 128) / 128.0);
        } else {
            // Any other size is read as 16-bit little-endian signed. The first two bytes of a
            // frame are channel 0.
            values.push_back(static_cast<std::int16_t>(data[offset] | (data[offset + 1] << 8)) / 32768.0);
        }
    }
    return values;
}

// Upward zero crossings per second: the tone's frequency.
double Frequency(const std::vector<double>& values, DWORD rate)
{
    int crossings = 0;
    for (std::size_t i = 1; i < values.size(); ++i) {
        // The bool adds 1 when a negative value is followed by a non-negative one.
        crossings += values[i - 1] < 0 && values[i] >= 0;
    }
    // Crossings per sample scaled by the rate. For example, 440 crossings over 44100 values at
    // 44100 Hz gives 440.
    return crossings * static_cast<double>(rate) / static_cast<double>(values.size());
}

struct Chain {
    ComPtr<IGraphBuilder> graph;
    ComPtr<TestSource> source;
    ComPtr<IBaseFilter> wrapper;
    ComPtr<TestSink> sink;
};

// Adds all three filters, then has the capture graph builder connect the source's output through
// the wrapper to the sink. Failures are only expectations, so the returned chain may be partly
// connected.
Chain BuildChain(const PcmLayout& input, std::vector<Chunk> chunks, TestSink::Acceptor accept = nullptr)
{
    Chain chain;
    chain.graph = Create<IGraphBuilder>(CLSID_FilterGraph);
    chain.source = MakeComObject<TestSource>(std::vector<MediaType>{PcmType(input)}, std::move(chunks));
    chain.wrapper = Create<IBaseFilter>(CLSID_ACMWrapper);
    chain.sink = MakeComObject<TestSink>(std::move(accept));
    chain.graph->AddFilter(chain.source.Get(), L"Source");
    chain.graph->AddFilter(chain.wrapper.Get(), L"Wave Format");
    chain.graph->AddFilter(chain.sink.Get(), L"Sink");
    auto builder = Create<ICaptureGraphBuilder2>(CLSID_CaptureGraphBuilder2);
    EXPECT_EQ(builder->SetFiltergraph(chain.graph.Get()), S_OK);
    EXPECT_EQ(builder->RenderStream(nullptr, nullptr, chain.source->Output(), chain.wrapper.Get(), chain.sink.Get()),
              S_OK);
    return chain;
}

Chain BuildChain(const PcmLayout& input, long frames, TestSink::Acceptor accept = nullptr)
{
    return BuildChain(input, ToneChunks(input, frames, 1000), std::move(accept));
}

// The program's way: GetFormat, change the wave fields, SetFormat.
HRESULT SetOutputFormat(IBaseFilter* wrapper, const PcmLayout& output)
{
    // Reads the type the output pin offers and rewrites the wave fields in place, keeping
    // everything else. Block align and byte rate are recomputed so they agree: 22050/1/8 gives
    // nBlockAlign 1 and nAvgBytesPerSec 22050. If GetFormat fails, its code is returned and
    // nothing is freed.
    auto config = As<IAMStreamConfig>(PinOf(wrapper, PINDIR_OUTPUT).Get());
    AM_MEDIA_TYPE* type = nullptr;
    const HRESULT got = config->GetFormat(&type);
    if (FAILED(got)) {
        return got;
    }
    auto* wave = reinterpret_cast<WAVEFORMATEX*>(type->pbFormat);
    wave->nChannels = output.channels;
    wave->nSamplesPerSec = output.rate;
    wave->wBitsPerSample = output.bits;
    wave->nBlockAlign = static_cast<WORD>(output.channels * output.bits / 8);
    wave->nAvgBytesPerSec = wave->nBlockAlign * output.rate;
    const HRESULT hr = config->SetFormat(type);
    // The returned type is freed whatever SetFormat answered.
    DeleteMediaType(type);
    return hr;
}

TEST(AcmWrapper, ConvertsToTheChosenFormatWithExactFrameCounts)
{
    struct Case {
        PcmLayout input;
        PcmLayout output;
        long frames;
    };
    // The cases cover lower and higher rates, channel and sample-size changes both ways, an
    // identity conversion, and 48000 to 44100. The frame counts do not divide evenly by the rate
    // ratio, so the rounding of the last frame is exercised.
    const Case kCases[] = {
        {{44100, 2, 16}, {22050, 1, 8}, 44101},          {{44100, 2, 16}, {8000, 2, 8}, 44100 + 77},
        {{44100, 2, 16}, {11025, 1, 16}, 30011},         {{44100, 2, 16}, {44100, 2, 16}, 12345},
        {{22050, 1, 8}, {44100, 2, 16}, 22051},          {{8000, 1, 16}, {44100, 2, 16}, 8003},
        {{48000, 2, 16}, {44100, 2, 16}, 48000 * 3 + 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.input.rate << "/" << c.input.channels << "/" << c.input.bits << " -> "
                                        << c.output.rate << "/" << c.output.channels << "/" << c.output.bits);
        Chain chain = BuildChain(c.input, c.frames);
        ASSERT_EQ(SetOutputFormat(chain.wrapper.Get(), c.output), S_OK);
        auto control = As<IMediaControl>(chain.graph.Get());
        ASSERT_EQ(control->Run(), S_OK);
        // Stop runs before the assertions, so an early return still leaves the graph stopped.
        // RunCapped bounds the call at 10 s.
        const auto end = WaitForEnd(As<IMediaEventEx>(chain.graph.Get()).Get());
        RunCapped([&] { control->Stop(); }, 10s, "IMediaControl::Stop");
        ASSERT_TRUE(end.has_value());
        ASSERT_EQ(end->code, EC_COMPLETE);

        // Frames are rounded to the nearest whole frame. For example, 44101 frames at 44100 to
        // 22050 gives (44101·22050 + 22050) / 44100 = 22051. For 44177 frames to 8000 Hz the
        // result is 8014.
        const long long expectedFrames =
            (static_cast<long long>(c.frames) * c.output.rate + c.input.rate / 2) / c.input.rate;
        const std::vector<BYTE> data = chain.sink->Data();
        // Output bytes = frames × channels × bits / 8, with nothing padded or lost.
        EXPECT_EQ(static_cast<long long>(data.size()), expectedFrames * c.output.channels * c.output.bits / 8);
        const std::vector<double> values = Channel0(data, c.output);
        // The tone must survive conversion at 440 Hz, within 5 Hz.
        EXPECT_NEAR(Frequency(values, c.output.rate), 440.0, 5.0);
        double peak = 0;
        for (double value : values) {
            peak = std::max(peak, std::abs(value));
        }
        // The peak is expected at half of full scale whatever the output size. For 8-bit output
        // this also confirms the centring that Channel0 assumes.
        EXPECT_NEAR(peak, 0.5, 0.05) << "level kept, 8-bit samples centred on 128";
    }
}

// Before any SetFormat call, the wrapper connects to the sink with the input's own rate and
// channel count.
TEST(AcmWrapper, OffersTheInputFormatUntilOneIsChosen)
{
    Chain chain = BuildChain({11025, 1, 16}, 100);
    AM_MEDIA_TYPE connected{};
    ASSERT_EQ(chain.sink->Input()->ConnectionMediaType(&connected), S_OK);
    EXPECT_EQ(WaveFormatOf(connected)->nSamplesPerSec, 11025u);
    EXPECT_EQ(WaveFormatOf(connected)->nChannels, 1);
    FreeMediaType(connected);

    // A wrapper with no input connection has no format to offer. GetFormat fails and leaves the
    // out pointer null.
    auto unconnected = Create<IBaseFilter>(CLSID_ACMWrapper);
    auto config = As<IAMStreamConfig>(PinOf(unconnected.Get(), PINDIR_OUTPUT).Get());
    AM_MEDIA_TYPE* type = nullptr;
    EXPECT_EQ(config->GetFormat(&type), VFW_E_NOT_CONNECTED);
    EXPECT_EQ(type, nullptr);
}

TEST(AcmWrapper, SetFormatReconnectsTheSamePeerOrKeepsTheOldConnection)
{
    // Acceptor that makes the sink take only 16-bit wave types, so an 8-bit output format is
    // refused downstream.
    const auto noEightBit = [](const AM_MEDIA_TYPE& type) {
        const WAVEFORMATEX* wave = WaveFormatOf(type);
        return wave && wave->wBitsPerSample == 16;
    };
    Chain chain = BuildChain({44100, 2, 16}, 100, noEightBit);
    // 11025/1/16 passes the acceptor, so SetFormat reconnects the sink with the new type.
    ASSERT_EQ(SetOutputFormat(chain.wrapper.Get(), {11025, 1, 16}), S_OK);
    AM_MEDIA_TYPE connected{};
    ASSERT_EQ(chain.sink->Input()->ConnectionMediaType(&connected), S_OK);
    EXPECT_EQ(WaveFormatOf(connected)->nSamplesPerSec, 11025u);
    EXPECT_EQ(WaveFormatOf(connected)->nChannels, 1);
    FreeMediaType(connected);

    // The sink refuses 8 bits, so SetFormat reports VFW_E_TYPE_NOT_ACCEPTED. The previous 11025 Hz
    // connection must still be in place.
    EXPECT_EQ(SetOutputFormat(chain.wrapper.Get(), {22050, 1, 8}), VFW_E_TYPE_NOT_ACCEPTED);
    ASSERT_EQ(chain.sink->Input()->ConnectionMediaType(&connected), S_OK);
    EXPECT_EQ(WaveFormatOf(connected)->nSamplesPerSec, 11025u) << "the old connection stays";
    FreeMediaType(connected);
    ComPtr<IPin> peer;
    // Pointer comparison shows the output is still linked to the sink's own input pin and not to
    // some other peer.
    ASSERT_EQ(PinOf(chain.wrapper.Get(), PINDIR_OUTPUT)->ConnectedTo(&peer), S_OK);
    EXPECT_EQ(peer.Get(), static_cast<IPin*>(chain.sink->Input()));
}

TEST(AcmWrapper, SetFormatRefusesWhatIsNotUsablePcm)
{
    // This wrapper is never connected, so each SetFormat below is judged on the type alone.
    auto wrapper = Create<IBaseFilter>(CLSID_ACMWrapper);
    auto config = As<IAMStreamConfig>(PinOf(wrapper.Get(), PINDIR_OUTPUT).Get());
    struct Case {
        const char* name;
        // Each case spoils exactly one aspect of an otherwise valid type. The lambdas capture
        // nothing, so they convert to this function pointer.
        void (*spoil)(AM_MEDIA_TYPE&, WAVEFORMATEX&);
    };
    const Case kCases[] = {
        {"24 bits", [](AM_MEDIA_TYPE&, WAVEFORMATEX& w) { w.wBitsPerSample = 24; }},
        {"six channels", [](AM_MEDIA_TYPE&, WAVEFORMATEX& w) { w.nChannels = 6; }},
        {"block align", [](AM_MEDIA_TYPE&, WAVEFORMATEX& w) { w.nBlockAlign = 3; }},
        {"byte rate", [](AM_MEDIA_TYPE&, WAVEFORMATEX& w) { w.nAvgBytesPerSec = 1; }},
        {"rate 0",
         [](AM_MEDIA_TYPE&, WAVEFORMATEX& w) {
             w.nSamplesPerSec = 0;
             w.nAvgBytesPerSec = 0;
         }},
        {"not PCM", [](AM_MEDIA_TYPE&, WAVEFORMATEX& w) { w.wFormatTag = 0x161; }},
        {"no format", [](AM_MEDIA_TYPE& t, WAVEFORMATEX&) { t.cbFormat = 0; }},
    };
    for (const Case& c : kCases) {
        // A fresh valid 44100/2/16 type is built each time, so the spoil is the only fault in it.
        AM_MEDIA_TYPE type = MakePcmMediaType(44100, 2, 16);
        const ULONG size = type.cbFormat;
        c.spoil(type, *reinterpret_cast<WAVEFORMATEX*>(type.pbFormat));
        EXPECT_EQ(config->SetFormat(&type), VFW_E_INVALIDMEDIATYPE) << c.name;
        // Restored because the "no format" case zeroes cbFormat, and FreeMediaType frees the
        // format block only when cbFormat is non-zero.
        type.cbFormat = size;
        FreeMediaType(type);
    }
    {
        // For this scope the SetFormat fault point returns E_ACCESSDENIED, even for a valid type.
        ScopedFault fault("IAMStreamConfig::SetFormat", E_ACCESSDENIED);
        AM_MEDIA_TYPE type = MakePcmMediaType(44100, 2, 16);
        EXPECT_EQ(config->SetFormat(&type), E_ACCESSDENIED);
        FreeMediaType(type);
    }
}

TEST(AcmWrapper, FindInterfaceUpstreamOfTheSinkFindsTheOutputsStreamConfig)
{
    Chain chain = BuildChain({44100, 2, 16}, 100);
    auto builder = Create<ICaptureGraphBuilder2>(CLSID_CaptureGraphBuilder2);
    builder->SetFiltergraph(chain.graph.Get());
    ComPtr<IAMStreamConfig> config;
    // Searching upstream from the sink for audio reaches the wrapper's output pin. Comparing IPin
    // pointers confirms that the interface found belongs to that pin.
    ASSERT_EQ(builder->FindInterface(&LOOK_UPSTREAM_ONLY, &MEDIATYPE_Audio, chain.sink.Get(), IID_PPV_ARGS(&config)),
              S_OK);
    EXPECT_EQ(As<IPin>(config.Get()).Get(), PinOf(chain.wrapper.Get(), PINDIR_OUTPUT).Get());

    // Starting at the wrapper and looking upstream, the test expects no IAMStreamConfig to be
    // found.
    EXPECT_EQ(builder->FindInterface(&LOOK_UPSTREAM_ONLY, &MEDIATYPE_Audio, chain.wrapper.Get(), IID_PPV_ARGS(&config)),
              E_NOINTERFACE);
    EXPECT_EQ(builder->FindInterface(&LOOK_UPSTREAM_ONLY, &MEDIATYPE_Video, chain.sink.Get(), IID_PPV_ARGS(&config)),
              E_NOINTERFACE)
        << "only pins carrying the asked type";
}

} // namespace

TEST(AcmWrapper, SampleFramesSplitAcrossBuffersAreJoined)
{
    const PcmLayout input{44100, 2, 16};
    const PcmLayout output{22050, 1, 16};
    const long frames = 44100;
    // The same tone, re-cut into buffers of an odd number of bytes.
    std::vector<BYTE> all;
    for (const Chunk& chunk : ToneChunks(input, frames, 1000)) {
        all.insert(all.end(), chunk.bytes.begin(), chunk.bytes.end());
    }
    std::vector<Chunk> oddChunks;
    // Pieces of 1001 bytes, an odd size, so 4-byte frame boundaries fall inside buffers. For
    // 176400 bytes this gives 176 full pieces and a final one of 224 bytes.
    for (std::size_t offset = 0; offset < all.size(); offset += 1001) {
        const std::size_t end = std::min(all.size(), offset + 1001);
        oddChunks.push_back(
            {std::vector<BYTE>(all.begin() + static_cast<long>(offset), all.begin() + static_cast<long>(end)), {}});
    }
    Chain chain = BuildChain(input, std::move(oddChunks));
    ASSERT_EQ(SetOutputFormat(chain.wrapper.Get(), output), S_OK);
    auto control = As<IMediaControl>(chain.graph.Get());
    ASSERT_EQ(control->Run(), S_OK);
    const auto end = WaitForEnd(As<IMediaEventEx>(chain.graph.Get()).Get());
    RunCapped([&] { control->Stop(); }, 10s, "IMediaControl::Stop");
    ASSERT_TRUE(end.has_value());
    ASSERT_EQ(end->code, EC_COMPLETE);
    const std::vector<BYTE> data = chain.sink->Data();
    // 44100 frames halved to 22050 mono 16-bit frames makes 44100 bytes.
    EXPECT_EQ(data.size(), static_cast<std::size_t>(frames / 2 * 2));
    const std::vector<double> values = Channel0(data, output);
    EXPECT_NEAR(Frequency(values, output.rate), 440.0, 5.0);
    // Out-of-step samples would turn the tone into noise: neighbours stay close.
    double largestStep = 0;
    for (std::size_t i = 1; i < values.size(); ++i) {
        largestStep = std::max(largestStep, std::abs(values[i] - values[i - 1]));
    }
    // The 0.1 limit on neighbouring values catches samples joined out of step.
    EXPECT_LT(largestStep, 0.1);
}
