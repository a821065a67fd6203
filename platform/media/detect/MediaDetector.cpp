/*
 * Answers queries about one media file's streams and pictures. put_Filename opens the file, lists
 * the streams it plays with their lengths in seconds, and keeps the opened MediaFile. The stream
 * getters read that list at the index put_CurrentStream chose. GetBitmapBits decodes the video
 * frame at a given time, scales it to the asked size in BGR24, and writes a bottom-up 24-bit
 * bitmap with its header into the caller's buffer. Queries made before a successful put_Filename
 * fail.
 */
#include "platform/media/detect/MediaDetector.h"

#include "platform/com/ComRuntime.h"
#include "platform/media/MediaClasses.h"
#include "platform/media/MediaErrors.h"
#include "platform/media/decode/MediaFile.h"
#include "platform/media/ffmpeg/FfmpegHandles.h"
#include "platform/system/FileApi.h"
#include "platform/system/TextConversion.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// At this cap a row takes 49152 bytes, so the pixels need about 805 million bytes, which stays
// within a 32-bit long.
constexpr long kMaxPictureSide = 16384;

// Bitmap rows are padded to whole 32-bit words.
long RowBytes(long width)
{
    // Rounds three bytes per pixel up to a multiple of four: a width of 5 gives 15 bytes, and (15
    // + 3) & ~3 = 16.
    return (width * 3 + 3) & ~3L;
}

// Decodes the video stream of `file` up to the first frame at or after `seconds` (the last
// frame when the stream is shorter) into `frame`.
HRESULT DecodeFrameAt(const MediaFile& file, double seconds, AVFrame* frame)
{
    AVFormatContext* input = file.Format();
    const AVStream* stream = input->streams[file.VideoStreamIndex()];
    CodecContextHandle decoder = OpenDecoder(*stream);
    PacketHandle packet(av_packet_alloc());
    FrameHandle candidate(av_frame_alloc());
    if (!decoder || !packet || !candidate) {
        return VFW_E_UNSUPPORTED_STREAM;
    }
    // Frame times are measured from the stream's own start, so `seconds` counts from the first
    // frame even when the container starts later.
    const int64_t startTime = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    bool haveFrame = false;
    bool draining = false;
    for (;;) {
        // The decoder is emptied before each new packet. Every frame it gives replaces `frame`, so
        // when no frame reaches `seconds`, the last one decoded is kept.
        const int received = avcodec_receive_frame(decoder.get(), candidate.get());
        if (received == 0) {
            av_frame_unref(frame);
            av_frame_move_ref(frame, candidate.get());
            haveFrame = true;
            const int64_t pts =
                frame->best_effort_timestamp == AV_NOPTS_VALUE ? startTime : frame->best_effort_timestamp;
            // The small tolerance lets a frame whose time rounds just under the asked time still
            // count. With a 1/25 time base, start 0 and pts 50, the frame is at 2.0 s and is
            // returned for seconds = 2.0.
            if ((pts - startTime) * av_q2d(stream->time_base) + 1e-6 >= seconds) {
                return S_OK;
            }
            continue;
        }
        if (received == AVERROR_EOF) {
            return haveFrame ? S_OK : VFW_E_INVALID_FILE_FORMAT;
        }
        // Damaged data is treated like a request for more input: decoding goes on with the next
        // packets instead of failing.
        if (received != AVERROR(EAGAIN) && received != AVERROR_INVALIDDATA) {
            return E_FAIL;
        }
        // Once the flush packet has been sent, a request for more input means the decoder is
        // empty.
        if (draining) {
            return haveFrame ? S_OK : VFW_E_INVALID_FILE_FORMAT;
        }
        if (av_read_frame(input, packet.get()) < 0) {
            // The file ended before `seconds`: what the decoder still holds comes out now.
            draining = true;
            avcodec_send_packet(decoder.get(), nullptr);
            continue;
        }
        // Packets of other streams are dropped. The packet is unreferenced on every pass so it can
        // be reused for the next read.
        if (packet->stream_index == file.VideoStreamIndex()) {
            avcodec_send_packet(decoder.get(), packet.get());
        }
        av_packet_unref(packet.get());
    }
}

} // namespace

HRESULT MediaDetector::put_Filename(BSTR file)
{
    if (!file) {
        return E_POINTER;
    }
    // State is cleared before opening, so a failed open leaves the detector with no file, and the
    // getters then answer E_UNEXPECTED.
    m_path.clear();
    m_opened.reset();
    m_streams.clear();
    m_current = 0;
    m_hasVideo = false;
    const std::string path = NarrowText(file);
    HRESULT error = S_OK;
    auto media = MediaFile::Open(path, &error);
    if (!media) {
        // An open that returns no file without a failure code is reported as not found.
        return FAILED(error) ? error : VFW_E_NOT_FOUND;
    }
    const AVFormatContext* input = media->Format();
    // MeasureDuration gives 100 ns units, and dividing by 1e7 turns them into seconds.
    const double fileSeconds = media->MeasureDuration() / 1e7;
    // The streams the file plays, in file order: decodable sound and moving pictures.
    for (unsigned index = 0; index < input->nb_streams; ++index) {
        const AVStream* stream = input->streams[index];
        // Any audio stream with a sample rate and an available decoder is listed, not just the
        // first one. For video, only the file's chosen video stream is listed.
        const bool audio = stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && stream->codecpar->sample_rate > 0 &&
            avcodec_find_decoder(stream->codecpar->codec_id);
        const bool video = static_cast<int>(index) == media->VideoStreamIndex();
        if (!audio && !video) {
            continue;
        }
        // A file's one sound has the file's measured length: its stream's own figure counts the
        // encoder's delay and padding, or a damaged header's rate.
        const bool soleSound = audio && static_cast<int>(index) == media->AudioStreamIndex() && !media->HasVideo();
        double seconds = fileSeconds;
        // Other streams keep their own length unless it is missing or only a bit-rate estimate.
        // For example, a duration of 1500 with a 1/25 time base gives 60 s.
        if (!soleSound && stream->duration != AV_NOPTS_VALUE && stream->duration > 0 &&
            input->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE) {
            seconds = stream->duration * av_q2d(stream->time_base);
        }
        m_streams.push_back({audio ? MEDIATYPE_Audio : MEDIATYPE_Video, seconds});
    }
    // The path is set only after success; its being empty is what the other methods test for "no
    // file".
    m_path = path;
    m_hasVideo = media->HasVideo();
    m_opened = std::move(media);
    return S_OK;
}

HRESULT MediaDetector::get_OutputStreams(long* count)
{
    if (!count) {
        return E_POINTER;
    }
    *count = static_cast<long>(m_streams.size());
    // The count is still written without a file, as 0.
    return m_path.empty() ? E_UNEXPECTED : S_OK;
}

HRESULT MediaDetector::put_CurrentStream(long stream)
{
    // Without a file, the list is empty and every index is rejected.
    if (stream < 0 || static_cast<std::size_t>(stream) >= m_streams.size()) {
        return E_INVALIDARG;
    }
    m_current = stream;
    return S_OK;
}

HRESULT MediaDetector::get_StreamType(GUID* majorType)
{
    if (!majorType) {
        return E_POINTER;
    }
    // m_current is always within the list: put_Filename resets it to 0 and put_CurrentStream
    // checks it.
    if (m_streams.empty()) {
        return E_UNEXPECTED;
    }
    *majorType = m_streams[static_cast<std::size_t>(m_current)].majorType;
    return S_OK;
}

HRESULT MediaDetector::get_StreamLength(double* seconds)
{
    if (!seconds) {
        return E_POINTER;
    }
    if (m_streams.empty()) {
        return E_UNEXPECTED;
    }
    *seconds = m_streams[static_cast<std::size_t>(m_current)].seconds;
    return S_OK;
}

HRESULT MediaDetector::GetBitmapBits(double seconds, long* size, char* buffer, long width, long height)
{
    if (!size) {
        return E_POINTER;
    }
    // The sizes are checked before the file, so even a size query with bad dimensions fails.
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) {
        return E_INVALIDARG;
    }
    if (m_path.empty()) {
        return E_UNEXPECTED;
    }
    if (!m_hasVideo) {
        return VFW_E_INVALIDMEDIATYPE;
    }
    const long rowBytes = RowBytes(width);
    const long needed = static_cast<long>(sizeof(BITMAPINFOHEADER)) + rowBytes * height;
    // A null buffer asks only for the size. For 100 × 50, rows take 300 bytes, so the header plus
    // 15000 bytes is needed.
    if (!buffer) {
        *size = needed;
        return S_OK;
    }
    if (*size < needed) {
        return E_INVALIDARG;
    }

    // The file opened for its streams still stands at its start: the first picture reads on
    // from there instead of opening the file again (for a long file the index alone is costly).
    std::unique_ptr<MediaFile> media = std::move(m_opened);
    // The opened file is taken out of the detector, so only the first call reuses it; later calls
    // open the file again.
    if (!media) {
        HRESULT error = S_OK;
        media = MediaFile::Open(m_path, &error);
        if (!media) {
            return FAILED(error) ? error : VFW_E_NOT_FOUND;
        }
    }
    if (!media->HasVideo()) {
        return VFW_E_INVALIDMEDIATYPE;
    }
    FrameHandle frame(av_frame_alloc());
    if (!frame) {
        return E_OUTOFMEMORY;
    }
    // Negative times are treated as the start.
    if (const HRESULT decoded = DecodeFrameAt(*media, std::max(seconds, 0.0), frame.get()); FAILED(decoded)) {
        return decoded;
    }

    // The frame is stretched to the asked size from its own size and pixel format; its aspect
    // ratio is not kept.
    ScalerContextHandle scaler(sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                              static_cast<int>(width), static_cast<int>(height), AV_PIX_FMT_BGR24,
                                              SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scaler) {
        return E_FAIL;
    }
    // The scaler writes past the end of short rows, so it draws into a padded picture and
    // the rows are copied into the bitmap afterwards.
    const int scaledStride = FFALIGN(static_cast<int>(width) * 3, 64) + 64;
    FfmpegBufferHandle scaled(
        static_cast<std::uint8_t*>(av_mallocz(static_cast<std::size_t>(scaledStride) * (height + 1))));
    if (!scaled) {
        return E_OUTOFMEMORY;
    }
    std::uint8_t* planes[4] = {scaled.get(), nullptr, nullptr, nullptr};
    int strides[4] = {scaledStride, 0, 0, 0};
    // The scaler returns the number of rows it wrote, so any other count means the picture is
    // incomplete.
    if (sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, planes, strides) != height) {
        return E_FAIL;
    }

    // A positive height makes the bitmap bottom-up, which is why the rows are written in reverse
    // order below.
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(rowBytes * height);
    std::memcpy(buffer, &header, sizeof(header));
    char* pixels = buffer + sizeof(header);
    for (long row = 0; row < height; ++row) {
        char* target = pixels + (height - 1 - row) * rowBytes;
        std::memcpy(target, scaled.get() + row * scaledStride, static_cast<std::size_t>(width * 3));
        // The padding bytes at the end of each row are zeroed.
        std::memset(target + width * 3, 0, static_cast<std::size_t>(rowBytes - width * 3));
    }
    *size = needed;
    return S_OK;
}
