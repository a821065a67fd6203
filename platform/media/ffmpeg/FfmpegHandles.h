// FfmpegHandles: one owner type for each FFmpeg object the media library holds, so every
// object is freed by the call that matches how it was made. A demuxer (opened input) and a
// muxer (allocated output with its own file) are closed differently and have a handle each.
// Plain owners; the thread rules are those of the object held.
#pragma once

#include <cstdint>
#include <memory>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwrContext;
struct SwsContext;

struct DemuxerDeleter {
    void operator()(AVFormatContext* format) const;
};
struct MuxerDeleter {
    void operator()(AVFormatContext* format) const;
};
struct CodecContextDeleter {
    void operator()(AVCodecContext* codec) const;
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const;
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const;
};
struct ResamplerContextDeleter {
    void operator()(SwrContext* resampler) const;
};
struct ScalerContextDeleter {
    void operator()(SwsContext* scaler) const;
};
struct FfmpegBufferDeleter {
    void operator()(std::uint8_t* buffer) const;
};

// From avformat_open_input.
using DemuxerHandle = std::unique_ptr<AVFormatContext, DemuxerDeleter>;
// From avformat_alloc_output_context2; its file, once opened, is closed with it.
using MuxerHandle = std::unique_ptr<AVFormatContext, MuxerDeleter>;
using CodecContextHandle = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using FrameHandle = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketHandle = std::unique_ptr<AVPacket, PacketDeleter>;
using ResamplerContextHandle = std::unique_ptr<SwrContext, ResamplerContextDeleter>;
using ScalerContextHandle = std::unique_ptr<SwsContext, ScalerContextDeleter>;
// From av_malloc and its kin.
using FfmpegBufferHandle = std::unique_ptr<std::uint8_t, FfmpegBufferDeleter>;

// A decoder opened for `stream`'s codec and parameters, or empty when it cannot be.
CodecContextHandle OpenDecoder(const AVStream& stream);
