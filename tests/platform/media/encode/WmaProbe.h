// Test helper: what the container of a written .wma file says about itself, read the way
// players read it (headers and stream information, no decoding). Test threads only.
#pragma once

extern "C" {
#include <libavformat/avformat.h>
}

#include <memory>
#include <string>
#include <vector>

struct WmaProbe {
    bool opened = false;
    std::string codec;
    double seconds = -1.0; // the container's duration; -1 when it gives none
    long long bitRate = 0;
    struct Chapter {
        double start = 0.0;
        double end = 0.0;
        std::string title;
    };
    std::vector<Chapter> chapters;

    static WmaProbe Of(const std::string& path)
    {
        WmaProbe probe;
        AVFormatContext* raw = nullptr;
        if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) {
            return probe;
        }
        const auto close = [](AVFormatContext* format) { avformat_close_input(&format); };
        std::unique_ptr<AVFormatContext, decltype(close)> format(raw, close);
        if (avformat_find_stream_info(format.get(), nullptr) < 0 || format->nb_streams != 1) {
            return probe;
        }
        probe.opened = true;
        probe.codec = avcodec_get_name(format->streams[0]->codecpar->codec_id);
        probe.bitRate = format->streams[0]->codecpar->bit_rate;
        if (format->duration != AV_NOPTS_VALUE) {
            probe.seconds = static_cast<double>(format->duration) / AV_TIME_BASE;
        }
        for (unsigned i = 0; i < format->nb_chapters; ++i) {
            const AVChapter* chapter = format->chapters[i];
            const AVDictionaryEntry* title = av_dict_get(chapter->metadata, "title", nullptr, 0);
            probe.chapters.push_back({static_cast<double>(chapter->start) * av_q2d(chapter->time_base),
                                      static_cast<double>(chapter->end) * av_q2d(chapter->time_base),
                                      title ? title->value : ""});
        }
        return probe;
    }
};
