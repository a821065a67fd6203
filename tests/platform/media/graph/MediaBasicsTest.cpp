// Media types, samples, error texts and the bounded queue between streaming threads.
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/FilterInterfaces.h"
#include "platform/media/MediaErrors.h"
#include "platform/media/base/BoundedQueue.h"
#include "platform/media/base/MediaType.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

namespace {

// Each case's expected block alignment is channels times bits divided by eight, and its bytes per
// second is rate times block alignment: 44100 Hz stereo 16-bit gives 2 × 2 = 4 and 44100 × 4 =
// 176400, while 8000 Hz stereo 8-bit gives 2 × 1 = 2 and 16000.
TEST(MediaTypes, PcmTypeCarriesAConsistentWaveFormat)
{
    struct Case {
        DWORD rate;
        WORD channels;
        WORD bits;
        WORD blockAlign;
        DWORD bytesPerSecond;
    };
    constexpr Case kCases[] = {
        {44100, 2, 16, 4, 176400},
        {22050, 1, 8, 1, 22050},
        {8000, 2, 8, 2, 16000},
        {11025, 1, 16, 2, 22050},
    };
    for (const Case& c : kCases) {
        AM_MEDIA_TYPE type = MakePcmMediaType(c.rate, c.channels, c.bits);
        const WAVEFORMATEX* wave = WaveFormatOf(type);
        ASSERT_NE(wave, nullptr);
        EXPECT_EQ(wave->wFormatTag, WAVE_FORMAT_PCM);
        EXPECT_EQ(wave->nBlockAlign, c.blockAlign) << c.rate;
        EXPECT_EQ(wave->nAvgBytesPerSec, c.bytesPerSecond) << c.rate;
        EXPECT_EQ(type.subtype, MEDIASUBTYPE_PCM);
        // FreeMediaType must release the format block and also null pbFormat, so a type freed
        // twice or read afterwards holds no dangling pointer.
        FreeMediaType(type);
        EXPECT_EQ(type.pbFormat, nullptr);
    }
}

TEST(MediaTypes, CopiesAreDeepAndWaveFormatOfRefusesOtherTypes)
{
    AM_MEDIA_TYPE source = MakePcmMediaType(44100, 2, 16);
    // The copy target comes from CoTaskMemAlloc because DeleteMediaType releases the structure
    // itself as well as its format block.
    auto* copy = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
    ASSERT_EQ(CopyMediaType(copy, &source), S_OK);
    // A different pointer holding equal bytes shows the format block was duplicated rather than
    // shared. Reading the rate from the copy after the source is freed then shows the copy owns
    // its own block.
    ASSERT_NE(copy->pbFormat, source.pbFormat);
    EXPECT_EQ(std::memcmp(copy->pbFormat, source.pbFormat, sizeof(WAVEFORMATEX)), 0);
    FreeMediaType(source);
    EXPECT_EQ(WaveFormatOf(*copy)->nSamplesPerSec, 44100u);
    DeleteMediaType(copy);

    AM_MEDIA_TYPE stream{};
    stream.majortype = MEDIATYPE_Stream;
    // A type that is not audio has no wave format, so WaveFormatOf answers null instead of reading
    // pbFormat as one.
    EXPECT_EQ(WaveFormatOf(stream), nullptr);
    AM_MEDIA_TYPE shortBlock = MakePcmMediaType(8000, 1, 8);
    // A format block of 10 bytes is too short for WAVEFORMATEX, so it is refused even though the
    // type is PCM. The size is put back before freeing, so FreeMediaType sees the type as it was
    // built.
    shortBlock.cbFormat = 10;
    EXPECT_EQ(WaveFormatOf(shortBlock), nullptr);
    shortBlock.cbFormat = sizeof(WAVEFORMATEX);
    FreeMediaType(shortBlock);
}

TEST(MediaSample, KeepsLengthWithinItsBufferAndItsTimes)
{
    IMediaSample* raw = nullptr;
    ASSERT_EQ(CreateMediaSample(100, &raw), S_OK);
    ComPtr<IMediaSample> sample = ComPtr<IMediaSample>::Attach(raw);
    EXPECT_EQ(sample->GetSize(), 100);
    EXPECT_EQ(sample->GetActualDataLength(), 0);
    // The data length may grow up to the buffer size and no further: 100 fits a 100-byte buffer,
    // and 101 is refused.
    EXPECT_EQ(sample->SetActualDataLength(101), E_INVALIDARG);
    EXPECT_EQ(sample->SetActualDataLength(100), S_OK);
    REFERENCE_TIME start = 0;
    REFERENCE_TIME stop = 0;
    // A new sample has no time stamp, so GetTime fails until SetTime is called.
    EXPECT_TRUE(FAILED(sample->GetTime(&start, &stop)));
    REFERENCE_TIME wantedStart = 40;
    REFERENCE_TIME wantedStop = 90;
    sample->SetTime(&wantedStart, &wantedStop);
    ASSERT_EQ(sample->GetTime(&start, &stop), S_OK);
    EXPECT_EQ(start, 40);
    EXPECT_EQ(stop, 90);
}

TEST(ErrorText, EveryPlatformCodeHasItsOwnText)
{
    // The list mixes filter-graph codes, generic COM codes and Win32 errors wrapped by
    // HRESULT_FROM_WIN32. Each one must have its own text rather than the fallback text used for
    // unknown codes.
    constexpr HRESULT kCodes[] = {
        VFW_S_NO_MORE_ITEMS,
        VFW_E_INVALIDMEDIATYPE,
        VFW_E_ALREADY_CONNECTED,
        VFW_E_NO_ACCEPTABLE_TYPES,
        VFW_E_INVALID_DIRECTION,
        VFW_E_NOT_CONNECTED,
        VFW_E_NOT_FOUND,
        VFW_E_CANNOT_CONNECT,
        VFW_E_CANNOT_RENDER,
        VFW_E_NOT_STOPPED,
        VFW_E_WRONG_STATE,
        VFW_E_TYPE_NOT_ACCEPTED,
        VFW_E_INVALID_FILE_FORMAT,
        VFW_E_UNKNOWN_FILE_TYPE,
        VFW_E_CANNOT_LOAD_SOURCE_FILTER,
        VFW_E_FILE_TOO_SHORT,
        VFW_E_UNSUPPORTED_STREAM,
        VFW_E_NOT_COMMITTED,
        E_FAIL,
        E_OUTOFMEMORY,
        E_INVALIDARG,
        REGDB_E_CLASSNOTREG,
        HRESULT_FROM_WIN32(ERROR_DISK_FULL),
        HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED),
    };
    for (HRESULT code : kCodes) {
        char text[160];
        const DWORD length = AMGetErrorTextA(code, text, sizeof text);
        EXPECT_GT(length, 0u) << std::hex << code;
        // The returned length counts characters without the terminator, so it must equal strlen of
        // the text.
        EXPECT_EQ(std::strlen(text), length);
        EXPECT_EQ(std::string(text).find("Unknown"), std::string::npos) << std::hex << code;
    }
}

TEST(ErrorText, UnknownCodesAndShortBuffers)
{
    char text[160];
    // A code with no text of its own gets a fallback that names it in hexadecimal.
    ASSERT_GT(AMGetErrorTextA(MakeResult(0x80041234u), text, sizeof text), 0u);
    EXPECT_STREQ(text, "Unknown error 0x80041234.");

    char small[8];
    // The 'x' filling shows whether a terminator was written. A text too long for 8 bytes returns
    // 0, yet seven characters and a terminator must still be in the buffer.
    std::memset(small, 'x', sizeof small);
    EXPECT_EQ(AMGetErrorTextA(E_OUTOFMEMORY, small, sizeof small), 0u);
    EXPECT_EQ(std::strlen(small), sizeof small - 1) << "cut and terminated inside the buffer";
    EXPECT_EQ(AMGetErrorTextA(E_FAIL, nullptr, 10), 0u);
}

TEST(BoundedQueue, CarriesEveryItemInOrderBetweenThreads)
{
    // A capacity of 3 against 20000 items makes the producer block on a full queue and the
    // consumer block on an empty one, over and over. Pop gives nothing only after Close and once
    // the queue is drained, which ends the loop.
    BoundedQueue<int> queue(3);
    constexpr int kItems = 20000;
    std::thread producer([&] {
        for (int i = 0; i < kItems; ++i) {
            ASSERT_TRUE(queue.Push(i));
        }
        queue.Close();
    });
    int expected = 0;
    while (auto item = queue.Pop()) {
        ASSERT_EQ(*item, expected++);
    }
    producer.join();
    EXPECT_EQ(expected, kItems);
}

TEST(BoundedQueue, AbortWakesABlockedProducerAndConsumer)
{
    // A full queue of capacity 1 makes the second Push wait, and an empty queue makes Pop wait.
    // Abort must make the waiting Push return false and the waiting Pop return no value.
    BoundedQueue<int> full(1);
    ASSERT_TRUE(full.Push(1));
    std::thread producer([&] { EXPECT_FALSE(full.Push(2)); });
    BoundedQueue<int> empty(1);
    std::thread consumer([&] { EXPECT_FALSE(empty.Pop().has_value()); });
    full.Abort();
    empty.Abort();
    producer.join();
    consumer.join();
    // After Abort, Reset is needed before the queue works again. Push(3) succeeding on a queue of
    // capacity 1, followed by Pop giving 3, shows that Reset also dropped the 1 left from before.
    full.Reset();
    EXPECT_TRUE(full.Push(3));
    EXPECT_EQ(full.Pop(), 3);
}

} // namespace
