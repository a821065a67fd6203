#include "platform/media/decode/MediaTags.h"

#include "platform/media/ffmpeg/FfmpegHandles.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/mathematics.h>
}

#include <algorithm>

namespace {

// The tag under `key` in the container, else in the first sound stream that has it; spelling
// of the key does not matter.
std::string TagOf(const AVFormatContext& format, const char* key)
{
    if (const AVDictionaryEntry* entry = av_dict_get(format.metadata, key, nullptr, 0); entry && *entry->value) {
        return entry->value;
    }
    for (unsigned i = 0; i < format.nb_streams; ++i) {
        const AVStream& stream = *format.streams[i];
        if (stream.codecpar->codec_type != AVMEDIA_TYPE_AUDIO) {
            continue;
        }
        if (const AVDictionaryEntry* entry = av_dict_get(stream.metadata, key, nullptr, 0); entry && *entry->value) {
            return entry->value;
        }
    }
    return {};
}

} // namespace

MediaTags MediaTags::Read(const std::string& path, Picture picture)
{
    MediaTags tags;
    AVFormatContext* raw = nullptr;
    // The file protocol by name, so a colon in the path is never read as another protocol.
    if (avformat_open_input(&raw, ("file:" + path).c_str(), nullptr, nullptr) < 0) {
        return tags;
    }
    const DemuxerHandle format(raw);
    tags.title = TagOf(*format, "title");
    tags.artist = TagOf(*format, "artist");
    tags.albumArtist = TagOf(*format, "album_artist");
    tags.album = TagOf(*format, "album");
    tags.disc = TagOf(*format, "disc");
    tags.track = TagOf(*format, "track");
    for (unsigned i = 0; i < format->nb_chapters; ++i) {
        const AVChapter& chapter = *format->chapters[i];
        const AVDictionaryEntry* title = av_dict_get(chapter.metadata, "title", nullptr, 0);
        tags.chapters.push_back(
            {av_rescale_q(chapter.start, chapter.time_base, AVRational{1, 10'000'000}), title ? title->value : ""});
    }
    std::stable_sort(tags.chapters.begin(), tags.chapters.end(),
                     [](const MediaChapter& a, const MediaChapter& b) { return a.start < b.start; });
    if (picture == Picture::Read) {
        tags.picture = CoverPicture::FromOpenFile(*format);
    }
    return tags;
}
