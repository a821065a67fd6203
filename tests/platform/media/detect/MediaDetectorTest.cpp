/*
 * Drives the media detector through its IMediaDet interface, as a COM client would. Each test
 * initializes COM, creates the detector in process and loads files by name. A loaded file's
 * streams can be counted, chosen with put_CurrentStream, and queried for type and length.
 * GetBitmapBits returns the first video frame as a header followed by bottom-up 24-bit rows.
 * Failed loads and out-of-range stream indexes must give the stated error codes.
 */
#include "platform/media/MediaDetInterfaces.h"

#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/MediaClasses.h"
#include "platform/media/MediaErrors.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class MediaDetectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // COM must be initialized before the detector is created; if creation fails, the test
        // stops at once.
        CoInitialize(nullptr);
        ASSERT_EQ(CoCreateInstance(CLSID_MediaDet, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&m_detector)), S_OK);
    }
    void TearDown() override { CoUninitialize(); }

    HRESULT Load(const std::string& path)
    {
        // Each byte becomes one wchar_t, which keeps ASCII paths as they are; the wide string's
        // buffer is passed straight to put_Filename.
        std::wstring name(path.begin(), path.end());
        return m_detector->put_Filename(name.data());
    }

    TempFolder m_folder;
    ComPtr<IMediaDet> m_detector;
};

TEST_F(MediaDetectorTest, ListsTheStreamsWithTheirKindAndLength)
{
    struct Case {
        std::string path;
        std::vector<GUID> types;
        double tolerance; // seconds
    };
    const std::string flac = MakeToneFile(m_folder.File("tone.flac"), {ToneKind::Flac, 440, 2.0, 44100, 1});
    // Stream order follows the file, with video before audio in the MP4. The MP4 carrying sound
    // may be 0.06 s off 2 s; the others must match 2 s within a microsecond.
    const Case cases[] = {
        {MakeToneFile(m_folder.File("movie.mp4"), {ToneKind::Mp4WithVideo, 440, 2.0, 44100, 2}),
         {MEDIATYPE_Video, MEDIATYPE_Audio},
         0.06},
        {MakeToneFile(m_folder.File("silent.mp4"), {ToneKind::VideoOnly, 440, 2.0, 44100, 2}), {MEDIATYPE_Video}, 1e-6},
        // Sound alone is as long as its samples: no encoder delay, padding or pre-skip, and
        // not what a damaged header's rate makes of them.
        {MakeToneFile(m_folder.File("cover.mp3"), {ToneKind::Mp3WithCover, 440, 2.0, 44100, 2}),
         {MEDIATYPE_Audio},
         1e-6},
        {MakeToneFile(m_folder.File("tone.opus"), {ToneKind::OggOpus, 440, 2.0, 48000, 2}), {MEDIATYPE_Audio}, 1e-6},
        {MakeFlacWithHeaderRate(flac, m_folder.File("one-hertz.flac"), 1), {MEDIATYPE_Audio}, 1e-6},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.path);
        ASSERT_EQ(Load(item.path), S_OK);
        long count = 0;
        ASSERT_EQ(m_detector->get_OutputStreams(&count), S_OK);
        ASSERT_EQ(count, static_cast<long>(item.types.size()));
        for (long stream = 0; stream < count; ++stream) {
            ASSERT_EQ(m_detector->put_CurrentStream(stream), S_OK);
            GUID type{};
            ASSERT_EQ(m_detector->get_StreamType(&type), S_OK);
            EXPECT_EQ(type, item.types[static_cast<std::size_t>(stream)]);
            double seconds = 0;
            ASSERT_EQ(m_detector->get_StreamLength(&seconds), S_OK);
            EXPECT_NEAR(seconds, 2.0, item.tolerance);
        }
        // Valid indexes run from 0 to count − 1, so count itself is refused.
        EXPECT_EQ(m_detector->put_CurrentStream(count), E_INVALIDARG);
    }
    // A failed load must also drop the file loaded before, leaving no streams to count.
    EXPECT_EQ(Load(m_folder.File("gone.avi")), VFW_E_NOT_FOUND);
    long count = -1;
    EXPECT_EQ(m_detector->get_OutputStreams(&count), E_UNEXPECTED);
}

TEST_F(MediaDetectorTest, PictureIsABottomUpBitmapOfTheFirstFrame)
{
    const std::string path = m_folder.File("halves.mp4");
    // Red above blue, so the row order shows.
    ASSERT_TRUE(
        RunFfmpeg({"-f", "lavfi", "-i", "color=c=red:s=64x32:d=1", "-f", "lavfi", "-i", "color=c=blue:s=64x32:d=1",
                   "-filter_complex", "[0][1]vstack", "-c:v", "libx264", "-pix_fmt", "yuv420p", path}));
    ASSERT_EQ(Load(path), S_OK);
    const long width = 61; // rows of 183 bytes, padded to 184
    const long height = 45;
    long size = 0;
    // A null buffer asks only for the size: the 40-byte header plus 45 rows of 184 bytes, 8,320
    // bytes in all.
    ASSERT_EQ(m_detector->GetBitmapBits(0, &size, nullptr, width, height), S_OK);
    ASSERT_EQ(size, 40 + 184 * height);

    // The 64 extra bytes, filled with 0x5A, catch any write beyond the reported size.
    std::vector<char> buffer(static_cast<std::size_t>(size) + 64, '\x5A');
    ASSERT_EQ(m_detector->GetBitmapBits(0, &size, buffer.data(), width, height), S_OK);
    BITMAPINFOHEADER header{};
    std::memcpy(&header, buffer.data(), sizeof(header));
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, width);
    EXPECT_EQ(header.biHeight, height);
    EXPECT_EQ(header.biBitCount, 24);
    EXPECT_EQ(header.biCompression, BI_RGB);
    for (std::size_t i = static_cast<std::size_t>(size); i < buffer.size(); ++i) {
        ASSERT_EQ(buffer[i], '\x5A') << "written past the bitmap at " << i;
    }
    // Steps past the 40-byte header by padded rows of 184 bytes and by 3 bytes per pixel.
    auto pixel = [&](long x, long row) {
        const auto* p = reinterpret_cast<const unsigned char*>(buffer.data()) + 40 + row * 184 + x * 3;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // The first stored row is the bottom of the picture (blue), the last the top (red), in BGR.
    const auto bottom = pixel(30, 2);
    // Rows 2 and height − 3, at column 30, lie away from the edges and from the middle, where
    // scaling the 64×64 frame down to 61×45 blends the two colours.
    const auto top = pixel(30, height - 3);
    // In BGR order, index 0 is blue and index 2 is red; each must be strong in its own half and
    // weak in the other.
    EXPECT_GT(bottom[0], 200);
    EXPECT_LT(bottom[2], 60);
    EXPECT_GT(top[2], 200);
    EXPECT_LT(top[0], 60);

    const std::string sound = MakeToneFile(m_folder.File("tone.wav"), {ToneKind::Wav, 440, 1.0, 44100, 2});
    ASSERT_EQ(Load(sound), S_OK);
    // A file with only sound has no picture to give.
    EXPECT_EQ(m_detector->GetBitmapBits(0, &size, nullptr, width, height), VFW_E_INVALIDMEDIATYPE);
}

} // namespace
