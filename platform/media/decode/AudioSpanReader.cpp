#include "platform/media/decode/AudioSpanReader.h"

#include "platform/media/MediaErrors.h"
#include "platform/media/decode/MeasuredFiles.h"
#include "platform/media/decode/SoundLengthMargin.h"
#include "platform/media/encode/FfmpegResult.h"
#include "platform/system/FaultPoints.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>

AudioSpanReader::AudioSpanReader(const PcmFormat& format, std::int64_t frames)
    : m_format(format), m_framesTotal(std::max<std::int64_t>(frames, 0)), m_framesLeft(m_framesTotal)
{
}

AudioSpanReader::~AudioSpanReader() = default;

bool AudioSpanReader::SourceUnchanged() const
{
    const std::optional<FileIdentity> now = FileIdentityOf(m_file->Path());
    return now && m_opened && now->SameContent(*m_opened);
}

std::unique_ptr<AudioSpanReader> AudioSpanReader::Silence(const PcmFormat& format, std::int64_t frames)
{
    return std::unique_ptr<AudioSpanReader>(new AudioSpanReader(format, frames));
}

std::unique_ptr<AudioSpanReader> AudioSpanReader::Open(const std::string& path, const PcmFormat& format,
                                                       std::int64_t frames, REFERENCE_TIME mediaStart, HRESULT* error)
{
    // Taken before opening, so that a change while the headers are read counts as one.
    const std::optional<FileIdentity> opened = FileIdentityOf(path);
    auto file = MediaFile::Open(path, error);
    if (!file) {
        return nullptr;
    }
    // Asked after opening, so that no change between the measurement and the open slips by.
    if (!MeasuredFiles::Unchanged(path)) {
        if (error) {
            *error = HRESULT_FROM_WIN32(ERROR_FILE_INVALID);
        }
        return nullptr;
    }
    std::unique_ptr<AudioSpanReader> reader(new AudioSpanReader(format, frames));
    reader->m_opened = opened;
    reader->m_file = std::move(file);
    // Only a file without sound is silent; sound that cannot be decoded is a failure, not a gap.
    if (reader->m_file->HasAudio() && !reader->StartDecoding(mediaStart)) {
        if (error) {
            *error = VFW_E_INVALID_FILE_FORMAT;
        }
        return nullptr;
    }
    reader->m_soundEnded = !reader->m_file->HasAudio();
    return reader;
}

bool AudioSpanReader::StartDecoding(REFERENCE_TIME mediaStart)
{
    if (!m_file->HasAudio()) {
        return false;
    }
    m_stream = m_file->AudioStreamIndex();
    AVFormatContext* input = m_file->Format();
    const AVStream* stream = input->streams[m_stream];
    m_decoder = OpenDecoder(*stream);
    m_frame.reset(av_frame_alloc());
    m_packet.reset(av_packet_alloc());
    if (!m_decoder || !m_frame || !m_packet) {
        return false;
    }
    for (unsigned index = 0; index < input->nb_streams; ++index) {
        if (static_cast<int>(index) != m_stream) {
            input->streams[index]->discard = AVDISCARD_ALL;
        }
    }

    // A sound that starts after the container does (an MP4 whose audio begins late) sits at
    // its offset inside the span.
    REFERENCE_TIME offset = 0;
    if (stream->start_time != AV_NOPTS_VALUE && input->start_time != AV_NOPTS_VALUE) {
        const REFERENCE_TIME streamStart =
            av_rescale_q(stream->start_time, stream->time_base, AVRational{1, static_cast<int>(kUnitsPerSecond)});
        const REFERENCE_TIME containerStart =
            av_rescale_q(input->start_time, AV_TIME_BASE_Q, AVRational{1, static_cast<int>(kUnitsPerSecond)});
        offset = std::max<REFERENCE_TIME>(streamStart - containerStart, 0);
    }
    const std::int64_t offsetFrames = TimeToFrame(offset, m_format.sampleRate);
    m_soundOffset = offset;
    m_mediaStart = std::max<REFERENCE_TIME>(mediaStart, 0);
    const std::int64_t startFrames = TimeToFrame(m_mediaStart, m_format.sampleRate);
    m_leadingSilence = std::max<std::int64_t>(offsetFrames - startFrames, 0);
    m_framesToSkip = std::max<std::int64_t>(startFrames - offsetFrames, 0);

    // Alone in its file the sound is the span's length; beside pictures it may end earlier,
    // where its stream says it does.
    if (!m_file->HasVideo()) {
        m_soundExpectedFrames = m_framesTotal;
    } else if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        const std::int64_t streamFrames =
            av_rescale_q(stream->duration, stream->time_base, AVRational{1, m_format.sampleRate});
        m_soundExpectedFrames = std::clamp<std::int64_t>(offsetFrames + streamFrames - startFrames, 0, m_framesTotal);
    }
    return true;
}

HRESULT AudioSpanReader::Read(std::uint8_t* buffer, std::int64_t maxFrames, std::int64_t* written)
{
    *written = 0;
    if (const HRESULT fault = FaultPoints::Hit("AudioSpanReader::Read"); FAILED(fault)) {
        m_framesLeft = 0;
        return fault;
    }
    const int frameBytes = m_format.BytesPerFrame();
    std::int64_t wanted = std::min(maxFrames, m_framesLeft);
    while (wanted > 0) {
        std::int64_t count = 0;
        if (m_leadingSilence > 0 && !m_soundEnded) {
            count = std::min(wanted, m_leadingSilence);
            std::memset(buffer, m_format.SilenceByte(), static_cast<std::size_t>(count * frameBytes));
            m_leadingSilence -= count;
        } else if (m_pendingStart < m_pending.size()) {
            // Before the silence after the sound: the resampler's flushed tail is still sound.
            const std::int64_t available = static_cast<std::int64_t>((m_pending.size() - m_pendingStart) / frameBytes);
            count = std::min(wanted, available);
            std::memcpy(buffer, m_pending.data() + m_pendingStart, static_cast<std::size_t>(count * frameBytes));
            m_pendingStart += static_cast<std::size_t>(count * frameBytes);
        } else if (m_soundEnded) {
            if (const HRESULT checked = CheckSoundEnd(); FAILED(checked)) {
                m_framesLeft = 0;
                return checked;
            }
            count = wanted;
            std::memset(buffer, m_format.SilenceByte(), static_cast<std::size_t>(count * frameBytes));
        } else {
            m_pending.clear();
            m_pendingStart = 0;
            if (const HRESULT decoded = DecodeMore(); FAILED(decoded)) {
                m_framesLeft = 0;
                return decoded;
            }
            continue;
        }
        buffer += count * frameBytes;
        wanted -= count;
        m_framesLeft -= count;
        *written += count;
    }
    return S_OK;
}

HRESULT AudioSpanReader::CheckSoundEnd()
{
    if (m_soundEndChecked || !m_file || !m_file->HasAudio() || m_soundExpectedFrames < 0) {
        return S_OK;
    }
    m_soundEndChecked = true;
    const int rate = m_format.sampleRate;
    // Frames the decoder refused still held sound: the data ends where its packets do.
    const REFERENCE_TIME soundEnd = std::max(
        m_mediaStart + av_rescale(m_framesTotal - m_framesLeft, kUnitsPerSecond, rate), m_soundOffset + m_packetTime);
    const REFERENCE_TIME expectedEnd = m_mediaStart + av_rescale(m_soundExpectedFrames, kUnitsPerSecond, rate);
    if (!FallsShort(soundEnd, expectedEnd)) {
        return S_OK;
    }
    // Padding the rest with silence would make a short file's false header into a long output.
    char seconds[96];
    std::snprintf(seconds, sizeof seconds, " (%.1f s of %.1f s).", static_cast<double>(soundEnd) / kUnitsPerSecond,
                  static_cast<double>(expectedEnd) / kUnitsPerSecond);
    m_failureText = m_file->Path() + " holds less sound than its header says" + seconds;
    return MEDIA_E_SOUND_ENDS_EARLY;
}

HRESULT AudioSpanReader::DecoderFailure(int error) const
{
    return FfmpegDecodingResult(error, m_lastPacketAtFileEnd ? PacketPlace::AtFileEnd : PacketPlace::Inside);
}

// Decodes until some converted frames are pending or the sound has ended.
HRESULT AudioSpanReader::DecodeMore()
{
    while (m_pending.empty()) {
        const int received = avcodec_receive_frame(m_decoder.get(), m_frame.get());
        if (received == 0) {
            m_decodedSound = true;
            const HRESULT converted = Convert(m_frame.get());
            av_frame_unref(m_frame.get());
            if (FAILED(converted)) {
                return converted;
            }
            continue;
        }
        if (received == AVERROR_EOF) {
            if (!m_decodedSound && m_sentSound) {
                // Packets came but not one of them decoded: the file's sound is broken.
                return VFW_E_INVALID_FILE_FORMAT;
            }
            const HRESULT flushed = FlushResampler();
            m_soundEnded = true;
            return flushed;
        }
        if (received != AVERROR(EAGAIN)) {
            // One damaged frame is skipped, as players do; the count of samples goes on.
            if (received == AVERROR_INVALIDDATA) {
                continue;
            }
            return DecoderFailure(received);
        }
        if (m_decoderDrained) {
            // A drained decoder asks for more only when it is broken.
            return MEDIA_E_INVALID_DATA;
        }
        const int read = av_read_frame(m_file->Format(), m_packet.get());
        // A look at the file now and then, and where its data runs out.
        constexpr unsigned kPacketsBetweenChecks = 64;
        if ((read < 0 || ++m_packetsRead % kPacketsBetweenChecks == 0) && !SourceUnchanged()) {
            if (read >= 0) {
                av_packet_unref(m_packet.get());
            }
            // Cut, rewritten or removed mid-way: what was measured is no longer what is read.
            return HRESULT_FROM_WIN32(ERROR_FILE_INVALID);
        }
        if (read == AVERROR_EOF) {
            m_decoderDrained = true;
            avcodec_send_packet(m_decoder.get(), nullptr);
            continue;
        }
        if (read < 0) {
            // A damaged container tail reads as the end of the sound; an I/O failure is real.
            if (read == AVERROR_INVALIDDATA) {
                m_decoderDrained = true;
                avcodec_send_packet(m_decoder.get(), nullptr);
                continue;
            }
            return read == AVERROR(EIO) ? HRESULT_FROM_WIN32(ERROR_READ_FAULT) : VFW_E_INVALID_FILE_FORMAT;
        }
        if (m_packet->stream_index == m_stream) {
            m_sentSound = true;
            m_packetTime +=
                std::max<std::int64_t>(av_rescale_q(m_packet->duration, m_file->Format()->streams[m_stream]->time_base,
                                                    AVRational{1, static_cast<int>(kUnitsPerSecond)}),
                                       0);
            m_lastPacketAtFileEnd =
                m_packet->pos >= 0 && static_cast<std::uintmax_t>(m_packet->pos) + m_packet->size >= m_file->Size();
            const int sent = avcodec_send_packet(m_decoder.get(), m_packet.get());
            if (sent < 0 && sent != AVERROR_INVALIDDATA && sent != AVERROR(EAGAIN)) {
                av_packet_unref(m_packet.get());
                return DecoderFailure(sent);
            }
        }
        av_packet_unref(m_packet.get());
    }
    return S_OK;
}

HRESULT AudioSpanReader::ConfigureResampler(const AVFrame* frame)
{
    if (m_resampler && m_resampler->Takes(*frame)) {
        return S_OK;
    }
    if (m_resampler) {
        if (const HRESULT flushed = FlushResampler(); FAILED(flushed)) {
            return flushed;
        }
    }
    m_resampler = Resampler::FromFrame(*frame, m_format);
    // The decoder made a layout or rate of a damaged frame no conversion takes.
    return m_resampler ? S_OK : MEDIA_E_INVALID_DATA;
}

HRESULT AudioSpanReader::Convert(const AVFrame* frame)
{
    if (const HRESULT configured = ConfigureResampler(frame); FAILED(configured)) {
        return configured;
    }
    const int room = m_resampler->OutputRoom(frame->nb_samples);
    if (room < 0) {
        return E_FAIL;
    }
    const std::size_t used = m_pending.size();
    m_pending.resize(used + static_cast<std::size_t>(room) * m_format.BytesPerFrame());
    std::uint8_t* target = m_pending.data() + used;
    const int converted = m_resampler->Convert(&target, room, frame->extended_data, frame->nb_samples);
    if (converted < 0) {
        m_pending.resize(used);
        return E_FAIL;
    }
    m_pending.resize(used + static_cast<std::size_t>(converted) * m_format.BytesPerFrame());
    AppendConverted(converted);
    return S_OK;
}

HRESULT AudioSpanReader::FlushResampler()
{
    if (!m_resampler) {
        return S_OK;
    }
    for (;;) {
        const int room = std::max(m_resampler->OutputRoom(0), 0) + 256;
        const std::size_t used = m_pending.size();
        m_pending.resize(used + static_cast<std::size_t>(room) * m_format.BytesPerFrame());
        std::uint8_t* target = m_pending.data() + used;
        const int converted = m_resampler->Convert(&target, room, nullptr, 0);
        m_pending.resize(used + static_cast<std::size_t>(std::max(converted, 0)) * m_format.BytesPerFrame());
        if (converted < 0) {
            return E_FAIL;
        }
        if (converted == 0) {
            return S_OK;
        }
        AppendConverted(converted);
    }
}

// Drops the frames before the media start from what was just converted.
void AudioSpanReader::AppendConverted(int frames)
{
    if (m_framesToSkip == 0 || frames == 0) {
        return;
    }
    const std::int64_t dropped = std::min<std::int64_t>(m_framesToSkip, frames);
    const std::size_t bytes = static_cast<std::size_t>(dropped * m_format.BytesPerFrame());
    const std::size_t end = m_pending.size();
    const std::size_t first = end - static_cast<std::size_t>(frames) * m_format.BytesPerFrame();
    m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(first),
                    m_pending.begin() + static_cast<std::ptrdiff_t>(first + bytes));
    m_framesToSkip -= dropped;
}
