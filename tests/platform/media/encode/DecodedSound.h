// Test helper: a sound file decoded back with FFmpeg into interleaved float samples at the
// file's own rate and channel count, with the measures the encoder and mux tests check (tone
// power per channel, level, where the sound starts). Header only, so both test programs that
// read back .wma files share it. Test threads only.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include "tests/support/GoertzelPower.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

struct DecodedSound {
    int sampleRate = 0; // 0 when the file could not be decoded
    int channels = 0;
    std::vector<float> samples; // interleaved

    // With `seekSeconds` above 0 the file is read as FFmpeg's players seek: to that time after
    // the file's start, the sound before it dropped by the decoded frames' time stamps. So
    // samples[0] is the sound the file's stamps place at that time.
    static DecodedSound FromFile(const std::string& path, double seekSeconds = 0.0)
    {
        DecodedSound sound;
        AVFormatContext* rawFormat = nullptr;
        if (avformat_open_input(&rawFormat, path.c_str(), nullptr, nullptr) < 0) {
            return sound;
        }
        const auto closeFormat = [](AVFormatContext* format) { avformat_close_input(&format); };
        std::unique_ptr<AVFormatContext, decltype(closeFormat)> format(rawFormat, closeFormat);
        const AVCodec* codec = nullptr;
        const int stream = avformat_find_stream_info(format.get(), nullptr) < 0
            ? -1
            : av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (stream < 0 || !codec) {
            return sound;
        }
        const auto freeCodec = [](AVCodecContext* context) { avcodec_free_context(&context); };
        std::unique_ptr<AVCodecContext, decltype(freeCodec)> decoder(avcodec_alloc_context3(codec), freeCodec);
        if (avcodec_parameters_to_context(decoder.get(), format->streams[stream]->codecpar) < 0 ||
            avcodec_open2(decoder.get(), codec, nullptr) < 0) {
            return sound;
        }
        SwrContext* rawConverter = nullptr;
        swr_alloc_set_opts2(&rawConverter, &decoder->ch_layout, AV_SAMPLE_FMT_FLT, decoder->sample_rate,
                            &decoder->ch_layout, decoder->sample_fmt, decoder->sample_rate, 0, nullptr);
        const auto freeConverter = [](SwrContext* context) { swr_free(&context); };
        std::unique_ptr<SwrContext, decltype(freeConverter)> converter(rawConverter, freeConverter);
        if (!converter || swr_init(converter.get()) < 0) {
            return sound;
        }
        const auto freeFrame = [](AVFrame* frame) { av_frame_free(&frame); };
        std::unique_ptr<AVFrame, decltype(freeFrame)> frame(av_frame_alloc(), freeFrame);
        const auto freePacket = [](AVPacket* packet) { av_packet_free(&packet); };
        std::unique_ptr<AVPacket, decltype(freePacket)> packet(av_packet_alloc(), freePacket);
        const int channels = decoder->ch_layout.nb_channels;
        const AVStream& read = *format->streams[stream];
        // The target on the decoded frames' clock, in samples.
        long long target = 0;
        if (seekSeconds > 0.0) {
            const std::int64_t start = read.start_time == AV_NOPTS_VALUE ? 0 : read.start_time;
            const std::int64_t at =
                start + av_rescale_q(std::llround(seekSeconds * 1e6), AV_TIME_BASE_Q, read.time_base);
            if (av_seek_frame(format.get(), stream, at, AVSEEK_FLAG_BACKWARD) < 0) {
                return sound;
            }
            target = av_rescale_q(at, read.time_base, AVRational{1, decoder->sample_rate});
        }
        std::vector<float> block;
        const auto drain = [&] {
            while (avcodec_receive_frame(decoder.get(), frame.get()) >= 0) {
                block.resize(static_cast<std::size_t>(frame->nb_samples * channels));
                auto* out = reinterpret_cast<std::uint8_t*>(block.data());
                swr_convert(converter.get(), &out, frame->nb_samples,
                            const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
                long long skip = 0;
                if (seekSeconds > 0.0 && frame->pts != AV_NOPTS_VALUE) {
                    const long long first =
                        av_rescale_q(frame->pts, read.time_base, AVRational{1, decoder->sample_rate});
                    skip = std::clamp(target - first, 0LL, static_cast<long long>(frame->nb_samples));
                }
                sound.samples.insert(sound.samples.end(), block.begin() + skip * channels, block.end());
            }
        };
        while (av_read_frame(format.get(), packet.get()) >= 0) {
            if (packet->stream_index == stream && avcodec_send_packet(decoder.get(), packet.get()) >= 0) {
                drain();
            }
            av_packet_unref(packet.get());
        }
        avcodec_send_packet(decoder.get(), nullptr);
        drain();
        sound.sampleRate = decoder->sample_rate;
        sound.channels = channels;
        return sound;
    }

    long long Frames() const { return channels > 0 ? static_cast<long long>(samples.size()) / channels : 0; }
    double Seconds() const { return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0.0; }
    float At(long long frame, int channel) const
    {
        return samples[static_cast<std::size_t>(frame * channels + channel)];
    }

    // Goertzel power of `frequency` on `channel` over [first, first + count); a sine of
    // amplitude A gives about A * A / 4, silence 0.
    double TonePower(int channel, double frequency, long long first, long long count) const
    {
        const long long start = std::max(0LL, first);
        const long long end = std::min(first + count, Frames());
        const auto frames = static_cast<std::size_t>(std::max(0LL, end - start));
        const double power = GoertzelPower(frames, sampleRate, frequency, [&](std::size_t frame) {
            return static_cast<double>(At(start + static_cast<long long>(frame), channel));
        });
        return count > 0 ? power / (static_cast<double>(count) * static_cast<double>(count)) : 0.0;
    }
    // Root mean square of the first channel over [first, first + count).
    double Rms(long long first, long long count) const
    {
        double sum = 0.0;
        long long used = 0;
        for (long long i = std::max(0LL, first); i < std::min(first + count, Frames()); ++i, ++used) {
            sum += static_cast<double>(At(i, 0)) * At(i, 0);
        }
        return used > 0 ? std::sqrt(sum / static_cast<double>(used)) : 0.0;
    }
    // The first frame whose first channel is louder than `threshold`, or -1.
    long long FirstSoundFrame(float threshold) const
    {
        for (long long i = 0; i < Frames(); ++i) {
            if (std::fabs(At(i, 0)) > threshold) {
                return i;
            }
        }
        return -1;
    }
};
