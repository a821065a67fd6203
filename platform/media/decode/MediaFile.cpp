#include "platform/media/decode/MediaFile.h"

#include "platform/media/MediaErrors.h"
#include "platform/media/decode/MediaEnd.h"
#include "platform/media/decode/MediaInput.h"
#include "platform/media/decode/Mp3InfoTag.h"
#include "platform/media/decode/SoundLengthMargin.h"
#include "platform/media/encode/WmaFileMetadata.h"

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

bool HasDecoder(const AVStream* stream)
{
    const AVCodecParameters* codec = stream->codecpar;
    if (codec->codec_id == AV_CODEC_ID_NONE || !avcodec_find_decoder(codec->codec_id)) {
        return false;
    }
    if (codec->codec_type == AVMEDIA_TYPE_AUDIO) {
        // A stream the probe could not make sense of has no rate or channels. No sound format
        // plays at less than some thousand samples a second: a rate below that is a damaged
        // header's (a WAV saying 1 Hz would play its seconds as days).
        constexpr int kLowestSoundRate = 1000;
        return codec->sample_rate >= kLowestSoundRate && codec->ch_layout.nb_channels > 0;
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
    if (FAILED(OpenMediaInput(path, input))) {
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

// Whether the times a sound stream states are in a unit other than its samples, so that no
// stated length holds and only decoding tells. FLAC, Ogg and WAV count in the rate their
// header states, while their frames may carry a rate of their own (FLAC's do) that the
// decoder plays at. An MP4's sample tables count in the track's own time scale, which a
// damaged header can make anything: they are believed while they agree with the frames
// they list at the sound's rate.
bool StatesTimesInAnotherUnit(const AVFormatContext* input, const AVStream* stream)
{
    const std::string_view name = input->iformat->name;
    const AVCodecParameters* codec = stream->codecpar;
    const bool countsInRate = stream->time_base.num == 1 && stream->time_base.den == codec->sample_rate;
    if (name == "flac" || name == "ogg" || name == "wav") {
        return !countsInRate;
    }
    if (name != std::string_view("mov,mp4,m4a,3gp,3g2,mj2") || countsInRate) {
        return false;
    }
    if (codec->frame_size <= 0 || stream->nb_frames <= 0 || stream->duration == AV_NOPTS_VALUE) {
        return true;
    }
    const REFERENCE_TIME listed =
        av_rescale(stream->nb_frames * codec->frame_size, kUnitsPerSecond, codec->sample_rate);
    const REFERENCE_TIME tables = av_rescale_q(stream->duration, stream->time_base, kReferenceTimeBase);
    return FallsShort(listed, tables) || FallsShort(tables, listed);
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
    if (const HRESULT opened = OpenMediaHeaders(path, input); FAILED(opened)) {
        return fail(opened);
    }
    // Where the sound's bytes begin: the demuxer stops its header reading there.
    const int64_t dataStart = avio_tell(input->pb);
    const bool headersOnly = HeadersSuffice(input.get()) && dataStart >= 0;
    if (!headersOnly) {
        if (const HRESULT read = ReadMediaStreamInfo(input.get()); FAILED(read)) {
            return fail(read);
        }
    }

    std::unique_ptr<MediaFile> file(new MediaFile);
    file->m_path = path;
    file->m_size = size;
    const bool still = IsStillImageFormat(input->iformat);
    bool soundUnusable = false;
    for (unsigned index = 0; index < input->nb_streams; ++index) {
        const AVStream* stream = input->streams[index];
        const AVMediaType type = stream->codecpar->codec_type;
        if (!HasDecoder(stream)) {
            soundUnusable = soundUnusable || type == AVMEDIA_TYPE_AUDIO;
            continue;
        }
        if (type == AVMEDIA_TYPE_AUDIO && file->m_audioStream < 0) {
            file->m_audioStream = static_cast<int>(index);
        } else if (type == AVMEDIA_TYPE_VIDEO && file->m_videoStream < 0 && !still &&
                   !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            file->m_videoStream = static_cast<int>(index);
        }
    }
    // Sound that is there but cannot be decoded is not the silence of a video without sound.
    if ((!file->HasAudio() && !file->HasVideo()) || (!file->HasAudio() && soundUnusable)) {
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
    } else if (file->HasAudio() && primary == file->m_audioStream &&
               StatesTimesInAnotherUnit(input.get(), primaryStream)) {
        // A damaged header's rate or time scale (0, or 1 Hz) puts every stated time in the
        // wrong unit: a short file would claim hours. The decoder's rate is the sound's.
        file->m_statedLength = StatedLength::WrongRate;
        if (input->duration != AV_NOPTS_VALUE && input->duration > 0) {
            file->m_statedDuration = av_rescale_q(input->duration, AV_TIME_BASE_Q, kReferenceTimeBase);
        }
    } else if (input->duration == AV_NOPTS_VALUE || input->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE) {
        file->m_statedLength = StatedLength::Estimated;
    } else if (std::string_view(input->iformat->name) == "mp3") {
        file->m_statedDuration = av_rescale_q(input->duration, AV_TIME_BASE_Q, kReferenceTimeBase);
        // An MP3 header states its frame count; a file cut short after it was written holds
        // less. Only a file too small for its stated length is worth reading: at its bit rate,
        // or at the lowest any MPEG audio frame has (a VBR header's rate follows its frames).
        const AVCodecParameters* codec = input->streams[primary]->codecpar;
        const int64_t bitRate = codec->bit_rate;
        const double sizeSeconds = bitRate > 0 ? static_cast<double>(size) * 8.0 / static_cast<double>(bitRate) : 0.0;
        const double lowestBitRate = codec->sample_rate >= 32000 ? 32000.0 : 8000.0;
        const double mostSeconds = static_cast<double>(size) * 8.0 / lowestBitRate;
        const double stated = static_cast<double>(file->m_statedDuration) / kUnitsPerSecond;
        file->m_statedLength =
            sizeSeconds < 0.99 * stated || mostSeconds < stated ? StatedLength::TooLong : StatedLength::SizeChecked;
    } else {
        file->m_statedDuration = av_rescale_q(input->duration, AV_TIME_BASE_Q, kReferenceTimeBase);
        file->m_statedLength = StatedLength::Checked;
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
    // A .wma this program joined states its decoder's warm-up frames too, and its sound's
    // length in a tag of its own: joined again, it is as long as its sound.
    if (format == "asf") {
        if (const AVDictionaryEntry* tag = av_dict_get(m_format->metadata, kWmaSoundLengthTag, nullptr, 0)) {
            char* end = nullptr;
            const long long length = std::strtoll(tag->value, &end, 10);
            if (end != tag->value && *end == '\0' && length >= 0 && length <= m_statedDuration) {
                return length;
            }
        }
        return m_statedDuration;
    }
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
    case StatedLength::SizeChecked:
        return StatedSoundLength();
    case StatedLength::Checked: {
        // A damaged header can claim hours for a file of seconds; where the streams really end
        // is the truth when the claim runs past it. A real file ends within a packet or so.
        const REFERENCE_TIME stated = StatedSoundLength();
        const REFERENCE_TIME end = MediaEnd(*m_format, m_path, m_size, m_audioStream, m_videoStream).Find();
        // Where no sound at all is found the stated length stays, so the join reads the file
        // and refuses it for holding less than its header says, rather than take it as empty.
        return end > 0 && FallsShort(end, stated) ? end : stated;
    }
    case StatedLength::Estimated: {
        // Packets without lengths (a damaged header's) say nothing; the decoded sound does.
        const REFERENCE_TIME measured = MeasureFromPackets(m_path, PrimaryStreamIndex());
        if (measured > 0 || !HasAudio()) {
            return measured;
        }
        return std::max<REFERENCE_TIME>(
            MediaEnd(*m_format, m_path, m_size, m_audioStream, m_videoStream).DecodeThrough(), 0);
    }
    case StatedLength::TooLong: {
        // The length is what is really there, unless the shortfall is within the margin.
        const REFERENCE_TIME stated = StatedSoundLength();
        const REFERENCE_TIME measured = MeasureFromPackets(m_path, PrimaryStreamIndex());
        return FallsShort(measured, stated) ? measured : stated;
    }
    case StatedLength::WrongRate: {
        // Sound that does not decode at all keeps the length its header promises, so the join
        // refuses the file for it instead of taking it as empty.
        const REFERENCE_TIME decoded =
            MediaEnd(*m_format, m_path, m_size, m_audioStream, m_videoStream).DecodeThrough();
        return decoded > 0 ? decoded : m_statedDuration;
    }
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
    // packets all fail has nothing to give. A file that ends cleanly before its stream has a
    // single packet holds no sound to refuse: its length is nil.
    constexpr int kPacketsTried = 64;
    int sent = 0;
    bool draining = false;
    bool endedCleanly = false;
    for (;;) {
        const int received = avcodec_receive_frame(decoder.get(), frame.get());
        if (received == 0) {
            return frame->nb_samples > 0;
        }
        if (received == AVERROR_EOF || draining) {
            return sent == 0 && endedCleanly;
        }
        if (received != AVERROR(EAGAIN) && received != AVERROR_INVALIDDATA) {
            return false;
        }
        const int read = sent < kPacketsTried ? av_read_frame(input, packet.get()) : AVERROR_EOF;
        if (read < 0) {
            endedCleanly = read == AVERROR_EOF && sent < kPacketsTried;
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
