/*
 * Wraps one FFmpeg coder and muxer behind AudioFileEncoder. Open checks the PCM shape, opens the
 * coder, and builds the resampler, the FIFO of converted samples and one reusable frame. It then
 * sets up the muxer with tags, chapters and cover and writes the header. Write hands whole sample
 * frames through PcmFrameCarry to Take, which converts them into the FIFO; CodeWaiting cuts
 * coder-sized frames from it for SendFrame, and MuxReady writes each packet at once. Finish trims
 * or pads the FIFO to the exact length, flushes the coder, writes the trailer and closes the file.
 * Fail keeps the first error, so every later call repeats it.
 */
#include "platform/media/encode/FfmpegFileEncoder.h"

#include "platform/media/MediaErrors.h"
#include "platform/media/PcmFormat.h"
#include "platform/media/decode/CoverPicture.h"
#include "platform/media/encode/FfmpegResult.h"
#include "platform/media/encode/Mp4ChapterListRemoval.h"
#include "platform/media/encode/MuxerMetadata.h"
#include "platform/media/encode/PcmFrameCarry.h"
#include "platform/media/ffmpeg/Resampler.h"
#include "platform/system/FaultPoints.h"
#include "platform/system/FileApi.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/base64.h>
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

struct AudioFifoDeleter {
    // Lets the engine's unique_ptr free the FIFO with FFmpeg's own call.
    void operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }
};
using AudioFifoHandle = std::unique_ptr<AVAudioFifo, AudioFifoDeleter>;

// Owns an options dictionary for the length of a call.
struct ScopedOptions {
    AVDictionary* options = nullptr;
    // avformat_write_header leaves in the dictionary the options it did not use; these are freed
    // here on every return path of Open.
    ~ScopedOptions() { av_dict_free(&options); }
};

// A coder that takes no fixed frame is fed this many samples at a time.
constexpr int kVariableFrameSamples = 4096;

// Packed 16-bit when the coder takes it (no conversion but the copy), else its first choice.
AVSampleFormat CoderSampleFormat(const AVCodec& coder)
{
    // A coder that lists no sample formats is given packed 16-bit.
    if (!coder.sample_fmts) {
        return AV_SAMPLE_FMT_S16;
    }
    // The list ends at AV_SAMPLE_FMT_NONE, and the first 16-bit entry wins, packed or planar. A
    // coder listing {S16P, FLTP} gets S16P; one listing only FLTP falls through to its first
    // entry.
    for (const AVSampleFormat* format = coder.sample_fmts; *format != AV_SAMPLE_FMT_NONE; ++format) {
        if (*format == AV_SAMPLE_FMT_S16 || *format == AV_SAMPLE_FMT_S16P) {
            return *format;
        }
    }
    return coder.sample_fmts[0];
}

// Room for some sample frames in a coder's format, one buffer a plane; kept from one call to
// the next, so it grows to the largest call and is not made again for each.
class SampleBuffer {
public:
    SampleBuffer() = default;
    SampleBuffer(AVSampleFormat format, int channels, int frames) { Reserve(format, channels, frames); }
    void Reserve(AVSampleFormat format, int channels, int frames)
    {
        const bool planar = av_sample_fmt_is_planar(format) != 0;
        // Bytes for one plane: one channel when planar, all channels interleaved when packed. For
        // example, packed S16 stereo at 1024 frames needs 4096 bytes. A request for zero frames is
        // raised to one, so every plane has a valid pointer.
        const int bytes = av_samples_get_buffer_size(nullptr, planar ? 1 : channels, std::max(frames, 1), format, 1);
        m_planes.resize(planar ? static_cast<std::size_t>(channels) : 1);
        // The pointers are rebuilt on every call because resizing a plane can move its data.
        m_pointers.clear();
        for (auto& plane : m_planes) {
            // Planes only grow, so a smaller later request keeps the larger buffer.
            if (plane.size() < static_cast<std::size_t>(std::max(bytes, 1))) {
                plane.resize(static_cast<std::size_t>(std::max(bytes, 1)));
            }
            m_pointers.push_back(plane.data());
        }
    }
    std::uint8_t** Planes() { return m_pointers.data(); }
    // The same pointer array, in the form the audio FIFO calls take.
    void** Pointers() { return reinterpret_cast<void**>(m_pointers.data()); }

private:
    std::vector<std::vector<std::uint8_t>> m_planes;
    std::vector<std::uint8_t*> m_pointers;
};

// A FLAC picture block (front cover, no description or size given) in base64, as Ogg comments
// carry a picture.
std::string PictureComment(const WmaFileMetadata& metadata)
{
    std::vector<std::uint8_t> block;
    // Writes a 32-bit big-endian field, as the FLAC picture block lays them out.
    const auto put32 = [&block](std::size_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            block.push_back(static_cast<std::uint8_t>(value >> shift));
        }
    };
    constexpr std::size_t kFrontCover = 3;
    put32(kFrontCover);
    put32(metadata.coverMimeType.size());
    block.insert(block.end(), metadata.coverMimeType.begin(), metadata.coverMimeType.end());
    for (int field = 0; field < 5; ++field) {
        put32(0); // description length, width, height, depth, colours
    }
    put32(metadata.cover.size());
    block.insert(block.end(), metadata.cover.begin(), metadata.cover.end());
    // AV_BASE64_SIZE counts the terminating NUL, which the resize below trims off.
    std::string text(AV_BASE64_SIZE(block.size()), '\0');
    // A failed encode gives an empty string, which AddCover reports as E_OUTOFMEMORY.
    if (!av_base64_encode(text.data(), static_cast<int>(text.size()), block.data(), static_cast<int>(block.size()))) {
        return {};
    }
    text.resize(std::strlen(text.c_str()));
    return text;
}

// Adds the cover the way the container keeps one: a Matroska attachment, an Ogg comment, or
// (MP4, MP3, FLAC) a picture stream whose one packet the caller writes after the header.
HRESULT AddCover(AVFormatContext& muxer, const OutputFormat& format, const WmaFileMetadata& metadata,
                 AVStream** pictureStream)
{
    *pictureStream = nullptr;
    // With no cover, pictureStream stays null, so Open writes no picture packet.
    if (metadata.cover.empty()) {
        return S_OK;
    }
    const std::string_view container = format.container;
    if (container == "opus") {
        const std::string comment = PictureComment(metadata);
        return !comment.empty() && av_dict_set(&muxer.metadata, "METADATA_BLOCK_PICTURE", comment.c_str(), 0) >= 0
            ? S_OK
            : E_OUTOFMEMORY;
    }
    AVStream* stream = avformat_new_stream(&muxer, nullptr);
    if (!stream) {
        return E_OUTOFMEMORY;
    }
    // Any type but PNG is tagged as JPEG.
    const bool png = metadata.coverMimeType == "image/png";
    stream->codecpar->codec_id = png ? AV_CODEC_ID_PNG : AV_CODEC_ID_MJPEG;
    if (container == "matroska") {
        stream->codecpar->codec_type = AVMEDIA_TYPE_ATTACHMENT;
        const auto size = metadata.cover.size();
        // FFmpeg expects extradata to be followed by AV_INPUT_BUFFER_PADDING_SIZE zeroed bytes,
        // which av_mallocz provides.
        stream->codecpar->extradata = static_cast<std::uint8_t*>(av_mallocz(size + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!stream->codecpar->extradata) {
            return E_OUTOFMEMORY;
        }
        std::memcpy(stream->codecpar->extradata, metadata.cover.data(), size);
        stream->codecpar->extradata_size = static_cast<int>(size);
        const bool named = av_dict_set(&stream->metadata, "filename", png ? "cover.png" : "cover.jpg", 0) >= 0 &&
            av_dict_set(&stream->metadata, "mimetype", metadata.coverMimeType.c_str(), 0) >= 0;
        return named ? S_OK : E_OUTOFMEMORY;
    }
    // Marked as an attached picture, the stream carries one still image rather than video; its
    // width and height come from the image bytes.
    stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    std::tie(stream->codecpar->width, stream->codecpar->height) = CoverPicture::SizeOf(metadata.cover);
    stream->disposition = AV_DISPOSITION_ATTACHED_PIC;
    stream->time_base = AVRational{1, 90'000};
    if (av_dict_set(&stream->metadata, "comment", "Cover (front)", 0) < 0) {
        return E_OUTOFMEMORY;
    }
    *pictureStream = stream;
    return S_OK;
}

bool IsMp4(const OutputFormat& format)
{
    // FFmpeg's "ipod" muxer writes the .m4a flavour of MP4.
    return std::string_view(format.container) == "ipod";
}

MuxerMetadata::Chapters ChaptersOf(const OutputFormat& format)
{
    const std::string_view container = format.container;
    // Matroska writes chapters it gets only at the end with their true ends. FLAC's muxer
    // writes none of its own, and Ogg's writes a time under a second a second late.
    return container == "matroska"                   ? MuxerMetadata::Chapters::AtTrailer
        : container == "flac" || container == "opus" ? MuxerMetadata::Chapters::AsComments
                                                     : MuxerMetadata::Chapters::InHeader;
}

} // namespace

// All FFmpeg state of one encoder. Create drops it as a whole when Open fails.
struct FfmpegFileEncoder::Engine {
    MuxerHandle format;
    AVStream* stream = nullptr; // owned by format
    CodecContextHandle codec;
    FrameHandle frame;
    PacketHandle packet;
    std::unique_ptr<Resampler> converter;
    // Converted samples in the coder's format that have not yet been sent to the coder.
    AudioFifoHandle waiting;
    bool headerWritten = false;
    // Finish reads this, so the OutputFormat given to Create must outlive the encoder.
    const OutputFormat* output = nullptr;
    WmaFileMetadata metadata;
    MuxerMetadata::Chapters chapters = MuxerMetadata::Chapters::InHeader;
    PcmFormat pcm;
    int coderRate = 0;
    // Samples in each frame sent to the coder: the coder's own fixed size (for example 1024), or
    // kVariableFrameSamples.
    int frameSize = 0;
    // Converted sample frames, what went into the coder, both at the coder's rate.
    std::int64_t converted = 0;
    // Also the pts of the next frame, because the coder's time base is one sample.
    std::int64_t sent = 0;
    SampleBuffer scratch;

    // The output file's sticky I/O error, or 0 before a file is opened.
    int WriteError() const { return format->pb ? format->pb->error : 0; }
};

FfmpegFileEncoder::FfmpegFileEncoder() : m_engine(std::make_unique<Engine>()) { }

FfmpegFileEncoder::~FfmpegFileEncoder()
{
    // An abandoned encoder still writes its end here; an encoder that has already finished returns
    // the stored result at once.
    Finish();
}

std::unique_ptr<FfmpegFileEncoder> FfmpegFileEncoder::Create(const OutputFormat& format, const std::string& path,
                                                             DWORD samplesPerSecond, WORD channels, WORD bitsPerSample,
                                                             int quality, const WmaFileMetadata& metadata,
                                                             HRESULT* error)
{
    // Built with new because the constructor is private.
    std::unique_ptr<FfmpegFileEncoder> encoder(new FfmpegFileEncoder());
    const HRESULT hr = encoder->Open(format, path, samplesPerSecond, channels, bitsPerSample, quality, metadata);
    if (error) {
        *error = hr;
    }
    if (FAILED(hr)) {
        // The header never made it, so the half-made file goes too.
        encoder->m_finished = true;
        // The file exists only if avio_open succeeded. A failure before that leaves anything
        // already at `path` untouched.
        const bool created = encoder->m_engine->format && encoder->m_engine->format->pb;
        encoder->m_engine.reset();
        std::error_code ignored;
        // The error_code overloads never throw, and only a regular file is removed.
        if (created && std::filesystem::is_regular_file(path, ignored)) {
            std::filesystem::remove(path, ignored);
        }
        return nullptr;
    }
    return encoder;
}

HRESULT FfmpegFileEncoder::Open(const OutputFormat& format, const std::string& path, DWORD samplesPerSecond,
                                WORD channels, WORD bitsPerSample, int quality, const WmaFileMetadata& metadata)
{
    // Accepted input: 8 to 192 kHz, mono or stereo, 8- or 16-bit samples.
    if (samplesPerSecond < 8'000 || samplesPerSecond > 192'000 || channels < 1 || channels > 2 ||
        (bitsPerSample != 8 && bitsPerSample != 16)) {
        return VFW_E_TYPE_NOT_ACCEPTED;
    }
    if (quality < format.lowestQuality || quality > format.highestQuality) {
        return E_INVALIDARG;
    }
    if (path.empty()) {
        return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    }
    if (!FitsPathLimit(path)) {
        return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
    }
    Engine& engine = *m_engine;
    engine.pcm = PcmFormat{static_cast<int>(samplesPerSecond), channels, bitsPerSample};
    // For example, 16-bit stereo gives 4 bytes a frame; the carry uses this size to join frames
    // split between Writes.
    m_blockAlign = engine.pcm.BytesPerFrame();
    m_carry.SetFrameBytes(static_cast<std::size_t>(m_blockAlign));
    // A codedSampleRate of 0 codes at the input rate. Otherwise the resampler converts, for
    // example 44.1 kHz to 48 kHz.
    engine.coderRate = format.codedSampleRate != 0 ? format.codedSampleRate : engine.pcm.sampleRate;

    const AVCodec* coder = avcodec_find_encoder_by_name(format.codec);
    const AVOutputFormat* container = av_guess_format(format.container, nullptr, nullptr);
    // A coder or muxer missing from this FFmpeg build is reported as not registered.
    if (!coder || !container) {
        return REGDB_E_CLASSNOTREG;
    }
    engine.codec.reset(avcodec_alloc_context3(coder));
    engine.frame.reset(av_frame_alloc());
    engine.packet.reset(av_packet_alloc());
    if (!engine.codec || !engine.frame || !engine.packet) {
        return E_OUTOFMEMORY;
    }
    AVCodecContext& codec = *engine.codec;
    codec.sample_rate = engine.coderRate;
    codec.sample_fmt = CoderSampleFormat(*coder);
    // One tick per sample, so the frame pts set in SendFrame counts samples.
    codec.time_base = AVRational{1, engine.coderRate};
    av_channel_layout_default(&codec.ch_layout, channels);
    switch (format.quality) {
    case OutputQuality::BitRate:
        // Kilobits to bits per second: for example, 128 becomes 128000.
        codec.bit_rate = static_cast<std::int64_t>(quality) * 1000;
        break;
    case OutputQuality::VariableQuality:
        codec.flags |= AV_CODEC_FLAG_QSCALE;
        // FFmpeg's quality scale is in lambda units, so, for example, quality 5 becomes 5 *
        // FF_QP2LAMBDA.
        codec.global_quality = quality * FF_QP2LAMBDA;
        break;
    case OutputQuality::CompressionLevel:
        codec.compression_level = quality;
        break;
    case OutputQuality::Fixed:
        break;
    }
    if (container->flags & AVFMT_GLOBALHEADER) {
        // Containers that keep the coder's setup in their header get it as extradata instead of
        // inside the stream.
        codec.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    codec.flags |= AV_CODEC_FLAG_BITEXACT;
    if (int result = avcodec_open2(&codec, coder, nullptr); result < 0) {
        // EINVAL from opening means the coder refused these settings, which is reported the same
        // way as a rejected input shape.
        return result == AVERROR(EINVAL) ? VFW_E_TYPE_NOT_ACCEPTED : FfmpegResult(result);
    }
    // A coder with no fixed frame size, or one that takes any size, is fed kVariableFrameSamples
    // at a time.
    const bool variableFrames = codec.frame_size <= 0 || (coder->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
    engine.frameSize = variableFrames ? kVariableFrameSamples : codec.frame_size;

    engine.converter = Resampler::ToCoder(engine.pcm, codec.sample_fmt, engine.coderRate);
    // Starts with room for two frames; av_audio_fifo_write grows it as needed.
    engine.waiting.reset(av_audio_fifo_alloc(codec.sample_fmt, channels, 2 * engine.frameSize));
    if (!engine.converter || !engine.waiting) {
        return E_OUTOFMEMORY;
    }
    AVFrame& frame = *engine.frame;
    frame.format = codec.sample_fmt;
    frame.sample_rate = engine.coderRate;
    frame.nb_samples = engine.frameSize;
    // The frame's buffer is allocated once at the full frame size. SendFrame reuses it and only
    // lowers nb_samples for a short last frame.
    if (av_channel_layout_copy(&frame.ch_layout, &codec.ch_layout) < 0 || av_frame_get_buffer(&frame, 0) < 0) {
        return E_OUTOFMEMORY;
    }

    AVFormatContext* muxer = nullptr;
    if (avformat_alloc_output_context2(&muxer, container, nullptr, nullptr) < 0) {
        return E_OUTOFMEMORY;
    }
    engine.format.reset(muxer);
    // Same input, same bytes: no version strings or random stream serials.
    muxer->flags |= AVFMT_FLAG_BITEXACT;
    engine.stream = avformat_new_stream(muxer, nullptr);
    // The stream's parameters, extradata included, are copied from the opened coder.
    if (!engine.stream || avcodec_parameters_from_context(engine.stream->codecpar, &codec) < 0) {
        return E_OUTOFMEMORY;
    }
    // Only a request: the muxer may change it when writing the header, which is why MuxReady
    // rescales every packet.
    engine.stream->time_base = codec.time_base;
    const auto creationTime = IsMp4(format) || std::string_view(format.container) == "matroska"
        ? MuxerMetadata::CreationTime::Keep
        : MuxerMetadata::CreationTime::Leave;
    engine.output = &format;
    engine.metadata = metadata;
    engine.chapters = ChaptersOf(format);
    // Tags and chapters are set before the header, which many muxers write them into.
    if (HRESULT set = MuxerMetadata::SetBeforeHeader(*muxer, metadata, creationTime, engine.chapters); FAILED(set)) {
        return set;
    }
    AVStream* pictureStream = nullptr;
    if (HRESULT added = AddCover(*muxer, format, metadata, &pictureStream); FAILED(added)) {
        return added;
    }
    ScopedOptions options;
    if (IsMp4(format)) {
        // In the usual thousandths of a second the stated length would be off by up to half of
        // one; in samples it is the sound's own.
        av_dict_set_int(&options.options, "movie_timescale", engine.coderRate, 0);
    }
    // The file protocol by name, so a colon in the path is never read as another protocol.
    if (int result = avio_open(&muxer->pb, ("file:" + path).c_str(), AVIO_FLAG_WRITE); result < 0) {
        // With pb left null, Create treats the file as never created.
        muxer->pb = nullptr;
        return FfmpegResult(result);
    }
    if (int result = avformat_write_header(muxer, &options.options); result < 0) {
        // A pending I/O error, such as a full disk, is reported in preference to the muxer's own
        // code.
        return FfmpegResult(engine.WriteError() < 0 ? engine.WriteError() : result);
    }
    // From here on, Finish writes the trailer.
    engine.headerWritten = true;
    // Kept so Finish can rewrite the closed MP4 file.
    m_path = path;
    if (pictureStream) {
        PacketHandle picture(av_packet_alloc());
        if (!picture || av_new_packet(picture.get(), static_cast<int>(metadata.cover.size())) < 0) {
            return E_OUTOFMEMORY;
        }
        std::memcpy(picture->data, metadata.cover.data(), metadata.cover.size());
        picture->stream_index = pictureStream->index;
        // The single cover packet is a key frame at time 0, written before any sound.
        picture->flags |= AV_PKT_FLAG_KEY;
        picture->pts = picture->dts = 0;
        if (int result = av_write_frame(muxer, picture.get()); result < 0) {
            return FfmpegResult(engine.WriteError() < 0 ? engine.WriteError() : result);
        }
    }
    // Flushing now makes a failed header write show up in the I/O error here instead of on a later
    // write.
    avio_flush(muxer->pb);
    return engine.WriteError() < 0 ? FfmpegResult(engine.WriteError()) : S_OK;
}

HRESULT FfmpegFileEncoder::Write(const BYTE* pcm, std::size_t bytes)
{
    // The first failure sticks: every later Write returns it and writes nothing.
    if (FAILED(m_error)) {
        return m_error;
    }
    if (m_finished) {
        return E_UNEXPECTED;
    }
    // A fault point hit fails the encoder just like a real write error.
    if (HRESULT fault = FaultPoints::Hit("FfmpegFileEncoder::Write"); FAILED(fault)) {
        return Fail(fault);
    }
    // The carry holds back the bytes of an incomplete sample frame and passes Take whole frames
    // only.
    return m_carry.Feed(pcm, bytes, [this](const BYTE* frames, std::size_t count) { return Take(frames, count); });
}

HRESULT FfmpegFileEncoder::Take(const BYTE* pcm, std::size_t frames)
{
    Engine& engine = *m_engine;
    // A real pointer with no frames has nothing to do; only a null pointer drains.
    if (frames == 0 && pcm) {
        return S_OK;
    }
    // A null `pcm` drains what the converter holds back.
    const int inputFrames = static_cast<int>(frames);
    // The most samples the converter can return for this input; a negative value means the size
    // cannot be represented.
    const int room = engine.converter->OutputRoom(inputFrames);
    if (room < 0) {
        return Fail(E_OUTOFMEMORY);
    }
    SampleBuffer& buffer = engine.scratch;
    buffer.Reserve(engine.codec->sample_fmt, engine.pcm.channels, room);
    const std::uint8_t* input[] = {pcm};
    const int converted = engine.converter->Convert(buffer.Planes(), room, pcm ? input : nullptr, inputFrames);
    if (converted < 0) {
        return Fail(FfmpegResult(converted));
    }
    // Only real input counts towards FramesWritten; samples the drain releases were already
    // counted.
    if (pcm) {
        m_framesWritten += frames;
    }
    if (converted > 0) {
        // A short write means the FIFO could not grow.
        if (av_audio_fifo_write(engine.waiting.get(), buffer.Pointers(), converted) < converted) {
            return Fail(E_OUTOFMEMORY);
        }
        engine.converted += converted;
    }
    // The drain codes nothing, because Finish first trims the FIFO to the exact length and then
    // codes it with `last` set.
    return pcm ? CodeWaiting(false) : S_OK;
}

HRESULT FfmpegFileEncoder::CodeWaiting(bool last)
{
    Engine& engine = *m_engine;
    // For example, with frames of 1024 and 2500 samples waiting, two frames are sent and 452
    // samples stay. With `last`, those 452 then go as one short frame.
    while (av_audio_fifo_size(engine.waiting.get()) >= engine.frameSize) {
        if (HRESULT hr = SendFrame(engine.frameSize); FAILED(hr)) {
            return hr;
        }
    }
    if (const int rest = av_audio_fifo_size(engine.waiting.get()); last && rest > 0) {
        return SendFrame(rest);
    }
    return S_OK;
}

HRESULT FfmpegFileEncoder::SendFrame(int samples)
{
    Engine& engine = *m_engine;
    AVFrame& frame = *engine.frame;
    // The coder may still hold a reference to the previous frame's buffer; if so, a fresh buffer
    // is allocated instead of overwriting it.
    if (av_frame_make_writable(&frame) < 0) {
        return Fail(E_OUTOFMEMORY);
    }
    // At most frameSize, so the buffer allocated in Open always has room.
    frame.nb_samples = samples;
    // Reading fewer samples than were counted as waiting means the FIFO is out of step.
    if (av_audio_fifo_read(engine.waiting.get(), reinterpret_cast<void**>(frame.extended_data), samples) < samples) {
        return Fail(E_UNEXPECTED);
    }
    // In samples: the third full frame of 1024 gets pts 2048.
    frame.pts = engine.sent;
    engine.sent += samples;
    if (int result = avcodec_send_frame(engine.codec.get(), &frame); result < 0) {
        return Fail(FfmpegResult(result));
    }
    return MuxReady();
}

HRESULT FfmpegFileEncoder::MuxReady()
{
    Engine& engine = *m_engine;
    AVPacket& packet = *engine.packet;
    for (;;) {
        const int received = avcodec_receive_packet(engine.codec.get(), &packet);
        // EAGAIN means the coder needs more input; EOF comes after the flush in Finish.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
            return S_OK;
        }
        if (received < 0) {
            return Fail(FfmpegResult(received));
        }
        // Packets carry times in the coder's sample ticks, while the stream's time base is
        // whatever the muxer settled on.
        av_packet_rescale_ts(&packet, engine.codec->time_base, engine.stream->time_base);
        packet.stream_index = engine.stream->index;
        // One sound stream whose packets come in order: nothing to interleave, and a picture
        // stream that has no more packets must not hold the sound back.
        const int result = av_write_frame(engine.format.get(), &packet);
        // Released before the checks, so the packet is clean for the next receive whatever
        // happens.
        av_packet_unref(&packet);
        // A pending I/O error takes precedence over the muxer's own return code.
        if (engine.WriteError() < 0) {
            return Fail(FfmpegResult(engine.WriteError()));
        }
        if (result < 0) {
            return Fail(FfmpegResult(result));
        }
    }
}

HRESULT FfmpegFileEncoder::Fail(HRESULT error)
{
    // Only the first error is kept, so the reported error is the original cause and not a
    // follow-on one.
    if (SUCCEEDED(m_error)) {
        m_error = error;
    }
    return m_error;
}

HRESULT FfmpegFileEncoder::Finish()
{
    // Finish runs once; the destructor relies on later calls returning the stored result.
    if (m_finished) {
        return m_finishResult;
    }
    m_finished = true;
    Engine& engine = *m_engine;
    // Without a header there is no file to end.
    if (!engine.headerWritten) {
        return m_finishResult = m_error;
    }
    // After a failure the rest is still tried, so what was coded stays a readable file
    // whenever the disk lets the end through. Fail keeps the first error.
    if (SUCCEEDED(m_error)) {
        // Releases the samples the converter still holds into the FIFO.
        Take(nullptr, 0);
        // The converted sound spans exactly the joined sound, rounded to the coder's samples:
        // what the converter's rounding added goes, what it left short is silence.
        const std::int64_t length = av_rescale_rnd(static_cast<std::int64_t>(m_framesWritten), engine.coderRate,
                                                   engine.pcm.sampleRate, AV_ROUND_NEAR_INF);
        const std::int64_t waiting = av_audio_fifo_size(engine.waiting.get());
        // What is still to be coded. It is 0 if the frames already sent reach the length.
        const std::int64_t wanted = std::max<std::int64_t>(length - engine.sent, 0);
        if (waiting != wanted) {
            // Only the newest samples go: the kept ones are read out, the rest dropped, and the
            // kept ones put back with the silence that makes up a shortfall after them.
            const int kept = static_cast<int>(std::min(waiting, wanted));
            // Sized for `wanted`, so the silence fits after the kept samples.
            SampleBuffer buffer(engine.codec->sample_fmt, engine.pcm.channels, static_cast<int>(wanted));
            av_audio_fifo_read(engine.waiting.get(), buffer.Pointers(), kept);
            av_audio_fifo_reset(engine.waiting.get());
            av_samples_set_silence(buffer.Planes(), kept, static_cast<int>(wanted) - kept, engine.pcm.channels,
                                   engine.codec->sample_fmt);
            if (av_audio_fifo_write(engine.waiting.get(), buffer.Pointers(), static_cast<int>(wanted)) < wanted) {
                Fail(E_OUTOFMEMORY);
            }
        }
        if (SUCCEEDED(CodeWaiting(true))) {
            // A null frame flushes the coder, and MuxReady collects the packets it held back.
            if (int result = avcodec_send_frame(engine.codec.get(), nullptr); result < 0) {
                Fail(FfmpegResult(result));
            } else {
                MuxReady();
            }
        }
    }
    // Runs even after a failure. It gets the coded length converted from coder samples into
    // kUnitsPerSecond units.
    if (HRESULT set = MuxerMetadata::SetBeforeTrailer(*engine.format, engine.metadata, engine.chapters,
                                                      av_rescale(engine.sent, kUnitsPerSecond, engine.coderRate));
        FAILED(set)) {
        Fail(set);
    }
    int result = 0;
    // A hit skips the trailer and is treated as an I/O error.
    if (const HRESULT fault = FaultPoints::Hit("FfmpegFileEncoder::Finish"); FAILED(fault)) {
        Fail(fault);
        result = AVERROR(EIO);
    } else {
        result = av_write_trailer(engine.format.get());
    }
    // The trailer call can succeed while its bytes never reached the disk, so the I/O error takes
    // precedence.
    if (result >= 0 && engine.WriteError() < 0) {
        result = engine.WriteError();
    }
    // The file is closed on every path. Its error counts only when nothing earlier failed.
    const int closed = avio_closep(&engine.format->pb);
    if (result >= 0) {
        result = closed;
    }
    const OutputFormat& output = *engine.output;
    HRESULT completed = S_OK;
    // Only for a file that closed cleanly, in a format with a limit, when there are more chapters
    // than the limit: for example, a limit of 10 and 12 chapters.
    if (result >= 0 && output.shortChapterListLimit > 0 &&
        engine.metadata.chapters.size() > static_cast<std::size_t>(output.shortChapterListLimit)) {
        completed = Mp4ChapterListRemoval::Apply(m_path);
    }
    // The order of precedence: the first recorded error, then a trailer or close error, then the
    // chapter list removal's result.
    m_finishResult = FAILED(m_error) ? m_error
        : result < 0                 ? FfmpegResult(result)
        : FAILED(completed)          ? completed
                                     : S_OK;
    return m_finishResult;
}
