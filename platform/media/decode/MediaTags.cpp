#include "platform/media/decode/MediaTags.h"

#include "platform/media/ffmpeg/FfmpegHandles.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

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
    if (picture == Picture::Read) {
        tags.picture = CoverPicture::FromOpenFile(*format);
    }
    return tags;
}
