#include "platform/media/decode/MediaEnd.h"

#include "platform/media/decode/MediaInput.h"
#include "platform/media/ffmpeg/FfmpegHandles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <array>
#include <string_view>

namespace {

constexpr AVRational kReferenceTimeBase{1, static_cast<int>(kUnitsPerSecond)};

struct ContainerMeans {
    std::string_view format; // the demuxer's name
    MediaEnd::Means means;
};

// Containers whose end is cheaper to find than by decoding, and how.
constexpr ContainerMeans kContainerMeans[] = {
    {"mov,mp4,m4a,3gp,3g2,mj2", MediaEnd::Means::SampleTables},
    {"avi", MediaEnd::Means::IndexTail},
    {"flac", MediaEnd::Means::ByteTail},
    {"ogg", MediaEnd::Means::ByteTail},
    {"matroska,webm", MediaEnd::Means::ByteTail},
    {"mpeg", MediaEnd::Means::ByteTail},
    {"mpegts", MediaEnd::Means::ByteTail},
    {"asf", MediaEnd::Means::ByteTail},
};

// Enough for several packets of any format, small enough to read at once.
constexpr std::uintmax_t kTailBytes = 1 << 20;

REFERENCE_TIME ToReferenceTime(int64_t time, AVRational timeBase)
{
    return av_rescale_q(time, timeBase, kReferenceTimeBase);
}

REFERENCE_TIME StartOf(const AVStream& stream)
{
    return stream.start_time == AV_NOPTS_VALUE ? 0 : ToReferenceTime(stream.start_time, stream.time_base);
}

// Where the streams looked for end, in 100 ns of their own clocks: where the last packet read
// of each ends (one damaged time stamp earlier in the file does not count), and no earlier
// than a packet known to be there.
class StreamEnds {
public:
    // `streams` of `file`, the streams looked for (-1 for none).
    StreamEnds(const AVFormatContext& file, std::array<int, 2> streams) : m_file(file), m_streams(streams) { }

    // Notes a packet read from `reader`, a second handle on the same file, whose streams may
    // be numbered otherwise where the demuxer makes them as it meets them (MPEG streams).
    void Note(const AVFormatContext& reader, const AVPacket& packet)
    {
        const int which = Which(reader, packet.stream_index);
        const int64_t time = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
        if (which < 0 || time == AV_NOPTS_VALUE) {
            return;
        }
        const AVRational timeBase = reader.streams[packet.stream_index]->time_base;
        m_lastRead[which] = ToReferenceTime(time + std::max<int64_t>(packet.duration, 0), timeBase);
        m_read[which] = true;
    }
    // A packet of stream `which` (0 for the first looked for) that ends at `end` is there.
    void NoteEndAtLeast(int which, REFERENCE_TIME end)
    {
        m_atLeast[which] = m_known[which] ? std::max(m_atLeast[which], end) : end;
        m_known[which] = true;
    }
    // The latest of the streams' ends from `origin`, or -1 when none is known.
    REFERENCE_TIME Latest(REFERENCE_TIME origin) const
    {
        REFERENCE_TIME latest = -1;
        for (std::size_t i = 0; i < m_streams.size(); ++i) {
            if (m_read[i] || m_known[i]) {
                const REFERENCE_TIME read = m_read[i] ? m_lastRead[i] : m_atLeast[i];
                const REFERENCE_TIME end = m_known[i] ? std::max(read, m_atLeast[i]) : read;
                latest = std::max(latest, std::max<REFERENCE_TIME>(end - origin, 0));
            }
        }
        return latest;
    }

private:
    int Which(const AVFormatContext& reader, int index) const
    {
        if (index < 0 || static_cast<unsigned>(index) >= reader.nb_streams) {
            return -1;
        }
        const AVStream* stream = reader.streams[index];
        for (std::size_t i = 0; i < m_streams.size(); ++i) {
            const int known = m_streams[i];
            if (known < 0 || static_cast<unsigned>(known) >= m_file.nb_streams) {
                continue;
            }
            const AVStream* wanted = m_file.streams[known];
            // Same number where the headers made the streams, same identifier where packets did.
            const bool same = reader.nb_streams == m_file.nb_streams ? index == known : stream->id == wanted->id;
            if (same && stream->codecpar->codec_type == wanted->codecpar->codec_type) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    const AVFormatContext& m_file;
    std::array<int, 2> m_streams;
    std::array<REFERENCE_TIME, 2> m_lastRead{};
    std::array<bool, 2> m_read{};
    std::array<REFERENCE_TIME, 2> m_atLeast{};
    std::array<bool, 2> m_known{};
};

// The last index entry of `stream` whose packet lies within the file's `size` bytes, or
// nullptr: a file cut short keeps the index of what it held.
const AVIndexEntry* LastEntryWithin(AVStream* stream, std::uintmax_t size)
{
    for (int entry = avformat_index_get_entries_count(stream) - 1; entry >= 0; --entry) {
        const AVIndexEntry* candidate = avformat_index_get_entry(stream, entry);
        if (candidate->pos >= 0 && static_cast<std::uintmax_t>(candidate->pos) + candidate->size <= size) {
            return candidate;
        }
    }
    return nullptr;
}

void ReadToEnd(AVFormatContext& reader, StreamEnds& ends)
{
    PacketHandle packet(av_packet_alloc());
    if (!packet) {
        return;
    }
    while (av_read_frame(&reader, packet.get()) >= 0) {
        ends.Note(reader, *packet);
        av_packet_unref(packet.get());
    }
}

} // namespace

MediaEnd::MediaEnd(const AVFormatContext& file, std::string path, std::uintmax_t size, int audioStream, int videoStream)
    : m_file(file), m_path(std::move(path)), m_size(size), m_audioStream(audioStream), m_videoStream(videoStream)
{
}

MediaEnd::Means MediaEnd::CheapestMeans() const
{
    const std::string_view format = m_file.iformat->name;
    for (const ContainerMeans& entry : kContainerMeans) {
        if (entry.format == format) {
            return entry.means;
        }
    }
    const bool pcmAlone = m_audioStream >= 0 && m_videoStream < 0 && m_file.nb_streams == 1 &&
        av_get_exact_bits_per_sample(m_file.streams[m_audioStream]->codecpar->codec_id) > 0;
    return pcmAlone ? Means::PcmBytes : Means::DecodeThrough;
}

REFERENCE_TIME MediaEnd::Origin() const
{
    if (m_videoStream >= 0 && m_file.start_time != AV_NOPTS_VALUE) {
        return ToReferenceTime(m_file.start_time, AV_TIME_BASE_Q);
    }
    const int first = m_audioStream >= 0 ? m_audioStream : m_videoStream;
    return first >= 0 ? StartOf(*m_file.streams[first]) : 0;
}

REFERENCE_TIME MediaEnd::Find() const
{
    REFERENCE_TIME end = -1;
    switch (CheapestMeans()) {
    case Means::PcmBytes:
        end = FromPcmBytes();
        break;
    case Means::SampleTables:
        end = FromSampleTables();
        if (end < 0) {
            end = FromIndexTail();
        }
        break;
    case Means::IndexTail:
        end = FromIndexTail();
        break;
    case Means::ByteTail:
        end = FromByteTail();
        break;
    case Means::DecodeThrough:
        break;
    }
    return end >= 0 ? end : DecodeThrough();
}

REFERENCE_TIME MediaEnd::FromSampleTables() const
{
    StreamEnds ends(m_file, {m_audioStream, m_videoStream});
    int which = 0;
    for (const int index : {m_audioStream, m_videoStream}) {
        if (index >= 0) {
            AVStream& stream = *m_file.streams[index];
            // Tables that list packets past the file's end belong to more than it holds.
            const int entries = avformat_index_get_entries_count(&stream);
            const AVIndexEntry* last = entries > 0 ? avformat_index_get_entry(&stream, entries - 1) : nullptr;
            if (stream.duration == AV_NOPTS_VALUE || stream.duration < 0 || !last ||
                LastEntryWithin(&stream, m_size) != last) {
                return -1;
            }
            ends.NoteEndAtLeast(which, StartOf(stream) + ToReferenceTime(stream.duration, stream.time_base));
        }
        ++which;
    }
    return ends.Latest(Origin());
}

REFERENCE_TIME MediaEnd::FromIndexTail() const
{
    DemuxerHandle input;
    if (FAILED(OpenMediaHeaders(m_path, input)) || input->nb_streams != m_file.nb_streams) {
        return -1;
    }
    StreamEnds ends(m_file, {m_audioStream, m_videoStream});
    // Every index entry is a packet that is there: the last one of each stream is a lower
    // bound of its end, and reading on from the earliest of them finds the rest.
    int seekStream = -1;
    int64_t seekTime = 0;
    REFERENCE_TIME seekAt = 0;
    int which = 0;
    for (const int index : {m_audioStream, m_videoStream}) {
        if (index >= 0) {
            AVStream* stream = input->streams[index];
            const AVIndexEntry* last = LastEntryWithin(stream, m_size);
            if (!last) {
                return -1;
            }
            const REFERENCE_TIME at = ToReferenceTime(last->timestamp, stream->time_base);
            ends.NoteEndAtLeast(which, at);
            if (seekStream < 0 || at < seekAt) {
                seekStream = index;
                seekTime = last->timestamp;
                seekAt = at;
            }
        }
        ++which;
    }
    if (seekStream < 0 ||
        av_seek_frame(input.get(), seekStream, seekTime, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) < 0) {
        return -1;
    }
    ReadToEnd(*input, ends);
    return ends.Latest(Origin());
}

REFERENCE_TIME MediaEnd::FromByteTail() const
{
    DemuxerHandle input;
    // The headers alone: the streams' starts and time bases are those the file already knows.
    if (FAILED(OpenMediaHeaders(m_path, input))) {
        return -1;
    }
    int64_t tail = m_size > kTailBytes ? static_cast<int64_t>(m_size - kTailBytes) : 0;
    // A container of packets of one size (ASF) reads on only from a packet's start, counted
    // from where the headers end.
    const int64_t dataStart = avio_tell(input->pb);
    if (input->packet_size > 0 && dataStart > 0 && tail > dataStart) {
        tail = dataStart + (tail - dataStart) / input->packet_size * input->packet_size;
    }
    if (tail > 0 && av_seek_frame(input.get(), -1, tail, AVSEEK_FLAG_BYTE | AVSEEK_FLAG_ANY) < 0) {
        return -1;
    }
    StreamEnds ends(m_file, {m_audioStream, m_videoStream});
    ReadToEnd(*input, ends);
    return ends.Latest(Origin());
}

REFERENCE_TIME MediaEnd::FromPcmBytes() const
{
    DemuxerHandle input;
    if (FAILED(OpenMediaInput(m_path, input))) {
        return -1;
    }
    const AVCodecParameters* codec = input->streams[m_audioStream]->codecpar;
    PacketHandle packet(av_packet_alloc());
    if (!packet || codec->block_align <= 0 || codec->sample_rate <= 0) {
        return -1;
    }
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        const int64_t position = packet->pos;
        const bool ours = packet->stream_index == m_audioStream;
        av_packet_unref(packet.get());
        if (ours) {
            if (position < 0 || static_cast<std::uintmax_t>(position) > m_size) {
                return -1;
            }
            const auto frames = static_cast<int64_t>((m_size - static_cast<std::uintmax_t>(position)) /
                                                     static_cast<std::uintmax_t>(codec->block_align));
            return av_rescale(frames, kUnitsPerSecond, codec->sample_rate);
        }
    }
    return -1;
}

REFERENCE_TIME MediaEnd::DecodeThrough() const
{
    DemuxerHandle input;
    if (FAILED(OpenMediaInput(m_path, input)) || input->nb_streams != m_file.nb_streams) {
        return -1;
    }
    for (unsigned index = 0; index < input->nb_streams; ++index) {
        if (static_cast<int>(index) != m_audioStream && static_cast<int>(index) != m_videoStream) {
            input->streams[index]->discard = AVDISCARD_ALL;
        }
    }
    CodecContextHandle decoder = m_audioStream >= 0 ? OpenDecoder(*input->streams[m_audioStream]) : nullptr;
    PacketHandle packet(av_packet_alloc());
    FrameHandle frame(av_frame_alloc());
    if ((m_audioStream >= 0 && !decoder) || !packet || !frame) {
        return -1;
    }
    // The sound is its decoded samples, each counted at the rate it plays at; the pictures
    // end where their last packet does.
    StreamEnds ends(m_file, {-1, m_videoStream});
    REFERENCE_TIME sound = 0;
    int64_t samples = 0; // at `rate`, not yet in `sound`
    int rate = 0;
    bool decoded = false;
    auto collect = [&] {
        while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
            if (frame->sample_rate != rate && samples > 0) {
                sound += av_rescale(samples, kUnitsPerSecond, rate);
                samples = 0;
            }
            rate = frame->sample_rate;
            samples += rate > 0 ? frame->nb_samples : 0;
            decoded = true;
            av_frame_unref(frame.get());
        }
    };
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        if (decoder && packet->stream_index == m_audioStream) {
            avcodec_send_packet(decoder.get(), packet.get());
            collect();
        } else {
            ends.Note(*input, *packet);
        }
        av_packet_unref(packet.get());
    }
    if (decoder) {
        avcodec_send_packet(decoder.get(), nullptr);
        collect();
        sound += rate > 0 ? av_rescale(samples, kUnitsPerSecond, rate) : 0;
    }
    const REFERENCE_TIME origin = Origin();
    REFERENCE_TIME end = ends.Latest(origin);
    if (decoded) {
        // The sound sits at its offset inside the file, as a join places it.
        const REFERENCE_TIME offset = std::max<REFERENCE_TIME>(StartOf(*m_file.streams[m_audioStream]) - origin, 0);
        end = std::max(end, offset + sound);
    } else if (decoder && end < 0) {
        end = 0;
    }
    return end;
}
