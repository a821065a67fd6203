#include "platform/media/decode/MediaFile.h"

#include "platform/media/MediaErrors.h"
#include "platform/media/decode/Mp3InfoTag.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/intreadwrite.h>
}

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>

namespace {

constexpr AVRational kReferenceTimeBase{1, static_cast<int>(kUnitsPerSecond)};

// Whether the demuxer's header alone gives everything a probe and a reader need: a WAV file of
// plain PCM states its rate, channels and frame size, so reading packets to learn them (most of
// what opening such a file costs) would add nothing.
bool HeadersSuffice(const AVFormatContext* input)
{
    if (std::string_view(input->iformat->name) != "wav" || input->nb_streams != 1) {
        return false;
    }
    const AVStream* stream = input->streams[0];
    const AVCodecParameters* codec = stream->codecpar;
    return codec->codec_type == AVMEDIA_TYPE_AUDIO && av_get_exact_bits_per_sample(codec->codec_id) > 0 &&
           codec->sample_rate > 0 && codec->ch_layout.nb_channels > 0 && codec->block_align > 0 &&
           stream->time_base.num == 1 && stream->time_base.den == codec->sample_rate;
}

// Opens the file and reads its container's headers only.
HRESULT OpenHeaders(const std::string& path, DemuxerHandle& input)
{
    AVFormatContext* raw = nullptr;
    // Always the local file: a name with a ':' must not be read as a network protocol.
    const int opened = avformat_open_input(&raw, ("file:" + path).c_str(), nullptr, nullptr);
    if (opened < 0) {
        if (opened == AVERROR(ENOENT) || opened == AVERROR(EACCES) || opened == AVERROR(EISDIR)) {
            return VFW_E_NOT_FOUND;
        }
        return VFW_E_UNKNOWN_FILE_TYPE;
    }
    input.reset(raw);
    return S_OK;
}

// Reads the first packets for what the headers leave out (codec parameters, start times, the
// container's length).
HRESULT ReadStreamInfo(AVFormatContext* input)
{
    return avformat_find_stream_info(input, nullptr) < 0 ? VFW_E_INVALID_FILE_FORMAT : S_OK;
}

HRESULT OpenInput(const std::string& path, DemuxerHandle& input)
{
    const HRESULT opened = OpenHeaders(path, input);
    return FAILED(opened) ? opened : ReadStreamInfo(input.get());
}

bool HasDecoder(const AVStream* stream)
{
    const AVCodecParameters* codec = stream->codecpar;
    if (codec->codec_id == AV_CODEC_ID_NONE || !avcodec_find_decoder(codec->codec_id)) {
        return false;
    }
    if (codec->codec_type == AVMEDIA_TYPE_AUDIO) {
        // A stream the probe could not make sense of has no rate or channels.
        return codec->sample_rate > 0 && codec->ch_layout.nb_channels > 0;
    }
    return codec->width > 0 && codec->height > 0;
}

// Image readers present a picture as a one-frame video stream; a still is not video here.
bool IsStillImageFormat(const AVInputFormat* format)
{
    const std::string_view name = format->name;
    return name == "image2" || name.ends_with("_pipe");
}

// Samples of decoder priming (Opus pre-skip) that a stream's stated length and packets count
// although they are no sound: Ogg and Matroska run their times from the first packet, MP4's
// edit list leaves the priming out already.
int64_t PrimingSamples(const AVFormatContext* input, const AVStream* stream)
{
    const std::string_view format = input->iformat->name;
    const AVCodecParameters* codec = stream->codecpar;
    if ((format == "ogg" || format == "matroska,webm") && codec->codec_type == AVMEDIA_TYPE_AUDIO &&
        codec->sample_rate > 0) {
        return std::max(codec->initial_padding, 0);
    }
    return 0;
}

// The length of `streamIndex` from its packets: the sum of their durations, which is what
// decoding gives for formats whose header carries no length, less the samples the packets
// tell the decoder to drop (an encoder's delay at the start, padding at the end).
REFERENCE_TIME MeasureFromPackets(const std::string& path, int streamIndex)
{
    DemuxerHandle input;
    if (FAILED(OpenInput(path, input))) {
        return 0;
    }
    PacketHandle packet(av_packet_alloc());
    if (!packet) {
        return 0;
    }
    const AVStream* stream = input->streams[streamIndex];
    const int rate = stream->codecpar->sample_rate;
    // Ogg's last packet already ends where its page says the sound does; elsewhere a packet
    // lasts its whole frame and the padding to drop is told apart.
    const bool endsTrimmed = std::string_view(input->iformat->name) == "ogg";
    int64_t total = 0;
    int64_t dropped = 0;
    int64_t startDropped = 0;
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index == streamIndex && packet->duration > 0) {
            total += packet->duration;
            std::size_t size = 0;
            const uint8_t* skip = av_packet_get_side_data(packet.get(), AV_PKT_DATA_SKIP_SAMPLES, &size);
            if (skip && size >= 8 && rate > 0) {
                const int64_t samples = av_rescale_q(packet->duration, stream->time_base, AVRational{1, rate});
                const int64_t start = std::min<int64_t>(AV_RL32(skip), samples);
                const int64_t padding = endsTrimmed ? 0 : int64_t{AV_RL32(skip + 4)};
                startDropped += start;
                dropped += std::min<int64_t>(start + padding, samples);
            }
        }
        av_packet_unref(packet.get());
    }
    // Matroska leaves the priming to the decoder instead of marking the first packet.
    dropped += std::max<int64_t>(PrimingSamples(input.get(), stream) - startDropped, 0);
    const REFERENCE_TIME dropTime = rate > 0 ? av_rescale(dropped, kUnitsPerSecond, rate) : 0;
    return std::max<REFERENCE_TIME>(av_rescale_q(total, stream->time_base, kReferenceTimeBase) - dropTime, 0);
}

// The length of the sound of `streamIndex` as its decoder gives it, each frame counted at its
// own rate: for a header whose rate is not the sound's, so that no stated figure holds.
REFERENCE_TIME MeasureByDecoding(const std::string& path, int streamIndex)
{
    DemuxerHandle input;
    if (FAILED(OpenInput(path, input))) {
        return 0;
    }
    const AVStream* stream = input->streams[streamIndex];
    CodecContextHandle decoder = OpenDecoder(*stream);
    PacketHandle packet(av_packet_alloc());
    FrameHandle frame(av_frame_alloc());
    if (!decoder || !packet || !frame) {
        return 0;
    }
    for (unsigned index = 0; index < input->nb_streams; ++index) {
        if (static_cast<int>(index) != streamIndex) {
            input->streams[index]->discard = AVDISCARD_ALL;
        }
    }
    REFERENCE_TIME total = 0;
    int64_t samples = 0; // at `rate`, not yet in `total`
    int rate = 0;
    auto collect = [&] {
        while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
            if (frame->sample_rate != rate && samples > 0) {
                total += av_rescale(samples, kUnitsPerSecond, rate);
                samples = 0;
            }
            rate = frame->sample_rate;
            samples += rate > 0 ? frame->nb_samples : 0;
            av_frame_unref(frame.get());
        }
    };
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index == streamIndex) {
            avcodec_send_packet(decoder.get(), packet.get());
            collect();
        }
        av_packet_unref(packet.get());
    }
    avcodec_send_packet(decoder.get(), nullptr);
    collect();
    return total + (rate > 0 ? av_rescale(samples, kUnitsPerSecond, rate) : 0);
}

// Formats whose time base is the sample rate their header states. Their frames may carry a
// rate of their own (FLAC's do), and the decoder plays at that one.
bool CountsInHeaderRate(const AVInputFormat* format)
{
    const std::string_view name = format->name;
    return name == "flac" || name == "ogg" || name == "wav";
}

// Formats whose packets carry their own time stamps, so that reading on after a jump into the
// middle gives true times. Raw streams (PCM, MP3, ADTS) count from wherever reading began.
bool StampsEveryPacket(const AVInputFormat* format)
{
    const std::string_view name = format->name;
    return name == "flac" || name == "ogg" || name == "matroska,webm";
}

// Where PCM sound ends: the bytes after its first packet, in whole frames.
REFERENCE_TIME MeasurePcmEnd(AVFormatContext* input, int streamIndex, std::uintmax_t size)
{
    const AVCodecParameters* codec = input->streams[streamIndex]->codecpar;
    PacketHandle packet(av_packet_alloc());
    if (!packet || codec->block_align <= 0 || codec->sample_rate <= 0) {
        return -1;
    }
    while (av_read_frame(input, packet.get()) >= 0) {
        const int64_t position = packet->pos;
        const bool ours = packet->stream_index == streamIndex;
        av_packet_unref(packet.get());
        if (ours) {
            if (position < 0 || static_cast<std::uintmax_t>(position) > size) {
                return -1;
            }
            const auto frames = static_cast<int64_t>((size - static_cast<std::uintmax_t>(position)) /
                                                     static_cast<std::uintmax_t>(codec->block_align));
            return av_rescale(frames, kUnitsPerSecond, codec->sample_rate);
        }
    }
    return -1;
}

// Where the packets of `streamIndex` of the opened `file` really end, in 100 ns from the
// stream's start, found on a second handle by jumping to the last stretch of the file and
// reading on from there; -1 when the format gives no way to tell. The second handle reads the
// headers only: the stream's start and time base are those `file` already knows.
REFERENCE_TIME MeasureEndFromTail(const AVFormatContext* file, const std::string& path, int streamIndex,
                                  std::uintmax_t size)
{
    const AVStream* known = file->streams[streamIndex];
    const bool pcm = av_get_exact_bits_per_sample(known->codecpar->codec_id) > 0;
    if (!pcm && !StampsEveryPacket(file->iformat)) {
        return -1;
    }
    DemuxerHandle input;
    if (pcm) {
        if (FAILED(OpenInput(path, input))) {
            return -1;
        }
        return MeasurePcmEnd(input.get(), streamIndex, size);
    }
    if (FAILED(OpenHeaders(path, input)) || static_cast<int>(input->nb_streams) <= streamIndex) {
        return -1;
    }
    // Enough for several packets of any sound format, small enough to read at once.
    constexpr std::uintmax_t kTailBytes = 1 << 20;
    const int64_t tail = size > kTailBytes ? static_cast<int64_t>(size - kTailBytes) : 0;
    if (tail > 0 && av_seek_frame(input.get(), -1, tail, AVSEEK_FLAG_BYTE | AVSEEK_FLAG_ANY) < 0) {
        return -1;
    }
    PacketHandle packet(av_packet_alloc());
    if (!packet) {
        return -1;
    }
    const AVRational timeBase = known->time_base;
    if (av_cmp_q(input->streams[streamIndex]->time_base, timeBase) != 0) {
        return -1;
    }
    int64_t end = AV_NOPTS_VALUE;
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index == streamIndex && packet->pts != AV_NOPTS_VALUE) {
            const int64_t packetEnd = packet->pts + std::max<int64_t>(packet->duration, 0);
            end = end == AV_NOPTS_VALUE ? packetEnd : std::max(end, packetEnd);
        }
        av_packet_unref(packet.get());
    }
    if (end == AV_NOPTS_VALUE) {
        return -1;
    }
    const int64_t start = known->start_time == AV_NOPTS_VALUE ? 0 : known->start_time;
    return std::max<REFERENCE_TIME>(av_rescale_q(end - start, timeBase, kReferenceTimeBase), 0);
}

} // namespace

MediaFile::~MediaFile() = default;

std::unique_ptr<MediaFile> MediaFile::Open(const std::string& path, HRESULT* error)
{
    auto fail = [error](HRESULT code) {
        if (error) {
            *error = code;
        }
        return std::unique_ptr<MediaFile>();
    };
    // The demuxers' warnings (bit-rate estimates, probe scores) are ours to act on, not to print.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_ERROR); });

    std::error_code status;
    if (!std::filesystem::is_regular_file(path, status)) {
        return fail(VFW_E_NOT_FOUND);
    }
    const auto size = std::filesystem::file_size(path, status);
    if (status) {
        return fail(VFW_E_NOT_FOUND);
    }
    if (size == 0) {
        return fail(VFW_E_FILE_TOO_SHORT);
    }

    DemuxerHandle input;
    if (const HRESULT opened = OpenHeaders(path, input); FAILED(opened)) {
        return fail(opened);
    }
    // Where the sound's bytes begin: the demuxer stops its header reading there.
    const int64_t dataStart = avio_tell(input->pb);
    const bool headersOnly = HeadersSuffice(input.get()) && dataStart >= 0;
    if (!headersOnly) {
        if (const HRESULT read = ReadStreamInfo(input.get()); FAILED(read)) {
            return fail(read);
        }
    }

    std::unique_ptr<MediaFile> file(new MediaFile);
    file->m_path = path;
    file->m_size = size;
    const bool still = IsStillImageFormat(input->iformat);
    for (unsigned index = 0; index < input->nb_streams; ++index) {
        const AVStream* stream = input->streams[index];
        if (!HasDecoder(stream)) {
            continue;
        }
        const AVMediaType type = stream->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_AUDIO && file->m_audioStream < 0) {
            file->m_audioStream = static_cast<int>(index);
        } else if (type == AVMEDIA_TYPE_VIDEO && file->m_videoStream < 0 && !still &&
                   !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            file->m_videoStream = static_cast<int>(index);
        }
    }
    if (!file->HasAudio() && !file->HasVideo()) {
        return fail(VFW_E_UNSUPPORTED_STREAM);
    }

    const int primary = file->PrimaryStreamIndex();
    const AVStream* primaryStream = input->streams[primary];
    if (headersOnly) {
        // The demuxer states the data chunk's frames; they are the length when the chunk lies
        // within the file. A chunk that claims more is measured by its packets.
        const int64_t frames = primaryStream->duration;
        const auto blockAlign = static_cast<std::uintmax_t>(primaryStream->codecpar->block_align);
        if (frames != AV_NOPTS_VALUE && frames > 0 &&
            static_cast<std::uintmax_t>(frames) <= (size - std::min<std::uintmax_t>(size, dataStart)) / blockAlign) {
            file->m_statedLength = StatedLength::Exact;
            file->m_statedDuration = av_rescale(frames, kUnitsPerSecond, primaryStream->codecpar->sample_rate);
        } else {
            file->m_statedLength = StatedLength::Estimated;
        }
    } else if (file->HasAudio() && primary == file->m_audioStream && CountsInHeaderRate(input->iformat) &&
        (primaryStream->time_base.num != 1 || primaryStream->time_base.den != primaryStream->codecpar->sample_rate)) {
        // A damaged header's rate (0, or 1 Hz) puts every stated time in the wrong unit: a
        // short file would claim hours. The decoder's rate is the sound's.
        file->m_statedLength = StatedLength::WrongRate;
    } else if (input->duration == AV_NOPTS_VALUE || input->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE) {
        file->m_statedLength = StatedLength::Estimated;
    } else {
        file->m_statedDuration = av_rescale_q(input->duration, AV_TIME_BASE_Q, kReferenceTimeBase);
        // An MP3 header states its frame count; a file cut short after it was written holds
        // less. Only a file too small for its stated length and bit rate is worth reading.
        const int64_t bitRate = input->streams[primary]->codecpar->bit_rate;
        const double sizeSeconds = bitRate > 0 ? static_cast<double>(size) * 8.0 / static_cast<double>(bitRate) : 0.0;
        if (std::string_view(input->iformat->name) == "mp3" &&
            sizeSeconds * 1e7 < 0.99 * static_cast<double>(file->m_statedDuration)) {
            file->m_statedLength = StatedLength::TooLong;
        }
    }
    file->m_format = std::move(input);
    return file;
}

int MediaFile::PrimaryStreamIndex() const
{
    return HasAudio() ? m_audioStream : m_videoStream;
}

REFERENCE_TIME MediaFile::StatedSoundLength() const
{
    // The encoder's delay and padding belong to the sound's stream; in a file with pictures
    // the length may be the video's, which they do not touch.
    if (!HasAudio() || HasVideo()) {
        return m_statedDuration;
    }
    const AVStream* stream = m_format->streams[m_audioStream];
    const std::string_view format = m_format->iformat->name;
    if (format == "mp3") {
        // The demuxer states a start after the encoder's delay only when it honours the tag.
        if (stream->start_time == AV_NOPTS_VALUE || stream->start_time <= 0) {
            return m_statedDuration;
        }
        const auto tag = Mp3InfoTag::Read(m_path);
        if (!tag || tag->sampleRate <= 0) {
            return m_statedDuration;
        }
        // The stated length is the tag's frames; one that is not was worked out otherwise.
        const REFERENCE_TIME frames = av_rescale(tag->FrameSamples(), kUnitsPerSecond, tag->sampleRate);
        const REFERENCE_TIME frameTime = av_rescale(tag->samplesPerFrame, kUnitsPerSecond, tag->sampleRate);
        if (std::abs(frames - m_statedDuration) > frameTime) {
            return m_statedDuration;
        }
        return av_rescale(tag->SoundSamples(), kUnitsPerSecond, tag->sampleRate);
    }
    // An MP4's sound states its edited length in its own samples; the file's length is only
    // in milliseconds.
    if (format.starts_with("mov,") && stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        const REFERENCE_TIME exact = av_rescale_q(stream->duration, stream->time_base, kReferenceTimeBase);
        return std::abs(exact - m_statedDuration) < kUnitsPerSecond / 100 ? exact : m_statedDuration;
    }
    const int64_t priming = PrimingSamples(m_format.get(), stream);
    return std::max<REFERENCE_TIME>(
        m_statedDuration - av_rescale(priming, kUnitsPerSecond, std::max(stream->codecpar->sample_rate, 1)), 0);
}

REFERENCE_TIME MediaFile::MeasureDuration() const
{
    switch (m_statedLength) {
    case StatedLength::Exact:
        return m_statedDuration;
    case StatedLength::Trusted: {
        // A damaged header can claim hours for a file of seconds; where the packets end is
        // the truth when the claim runs well past it. A real file ends within a packet or so.
        const REFERENCE_TIME stated = StatedSoundLength();
        const REFERENCE_TIME end = MeasureEndFromTail(m_format.get(), m_path, PrimaryStreamIndex(), m_size);
        const REFERENCE_TIME margin = std::max<REFERENCE_TIME>(kUnitsPerSecond, stated / 100);
        return end >= 0 && stated > end + margin ? end : stated;
    }
    case StatedLength::Estimated:
        return MeasureFromPackets(m_path, PrimaryStreamIndex());
    case StatedLength::TooLong: {
        // The length is what is really there, unless the shortfall is within the margin.
        const REFERENCE_TIME stated = StatedSoundLength();
        const REFERENCE_TIME measured = MeasureFromPackets(m_path, PrimaryStreamIndex());
        return measured < stated - stated / 100 ? measured : stated;
    }
    case StatedLength::WrongRate:
        return MeasureByDecoding(m_path, m_audioStream);
    }
    return m_statedDuration;
}

bool MediaFile::SoundDecodes() const
{
    if (!HasAudio()) {
        return true;
    }
    AVFormatContext* input = m_format.get();
    const AVStream* stream = input->streams[m_audioStream];
    CodecContextHandle decoder = OpenDecoder(*stream);
    PacketHandle packet(av_packet_alloc());
    FrameHandle frame(av_frame_alloc());
    if (!decoder || !packet || !frame) {
        return false;
    }
    // Whole PCM frames within the file decode once the decoder takes the header's layout (the
    // demuxer has already told a compressed stream carried in them apart, while reading the
    // headers); reading a packet to see it would cost more than the rest of the probe.
    if (m_statedLength == StatedLength::Exact) {
        return true;
    }
    // A few damaged packets at the start are tolerated, as in playback; a stream whose first
    // packets all fail has nothing to give.
    constexpr int kPacketsTried = 64;
    int sent = 0;
    bool draining = false;
    for (;;) {
        const int received = avcodec_receive_frame(decoder.get(), frame.get());
        if (received == 0) {
            return frame->nb_samples > 0;
        }
        if (received == AVERROR_EOF || draining) {
            return false;
        }
        if (received != AVERROR(EAGAIN) && received != AVERROR_INVALIDDATA) {
            return false;
        }
        if (sent >= kPacketsTried || av_read_frame(input, packet.get()) < 0) {
            draining = true;
            avcodec_send_packet(decoder.get(), nullptr);
            continue;
        }
        if (packet->stream_index == m_audioStream) {
            ++sent;
            avcodec_send_packet(decoder.get(), packet.get());
        }
        av_packet_unref(packet.get());
    }
}
