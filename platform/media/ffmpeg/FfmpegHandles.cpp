/*
 * Deleters that free FFmpeg objects through the library's matching free functions, for use as
 * unique-handle deleters, plus a helper that opens a decoder for a demuxed stream.
 */
#include "platform/media/ffmpeg/FfmpegHandles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

void DemuxerDeleter::operator()(AVFormatContext* format) const
{
    avformat_close_input(&format);
}

void MuxerDeleter::operator()(AVFormatContext* format) const
{
    // avformat_free_context does not close a muxer's output I/O, so it is closed first.
    if (format->pb) {
        avio_closep(&format->pb);
    }
    avformat_free_context(format);
}

void CodecContextDeleter::operator()(AVCodecContext* codec) const
{
    avcodec_free_context(&codec);
}

void FrameDeleter::operator()(AVFrame* frame) const
{
    av_frame_free(&frame);
}

void PacketDeleter::operator()(AVPacket* packet) const
{
    av_packet_free(&packet);
}

void ResamplerContextDeleter::operator()(SwrContext* resampler) const
{
    swr_free(&resampler);
}

void ScalerContextDeleter::operator()(SwsContext* scaler) const
{
    sws_freeContext(scaler);
}

void FfmpegBufferDeleter::operator()(std::uint8_t* buffer) const
{
    av_free(buffer);
}

// Any failing step, whether allocation, copying the parameters or opening, yields an empty handle
// instead of a half-set-up decoder.
CodecContextHandle OpenDecoder(const AVStream& stream)
{
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    CodecContextHandle decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream.codecpar) < 0 ||
        avcodec_open2(decoder.get(), codec, nullptr) < 0) {
        decoder.reset();
    }
    return decoder;
}
