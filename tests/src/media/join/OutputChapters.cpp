/*
 * Opens a joined file with libavformat and returns each chapter's start, moved from the chapter's
 * own time base to 100 ns units, with its title, or an empty string when it has none.
 */
#include "tests/src/media/join/OutputChapters.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

std::vector<std::pair<std::int64_t, std::string>> ReadChapters(const std::string& path)
{
    std::vector<std::pair<std::int64_t, std::string>> chapters;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        ADD_FAILURE() << "cannot open " << path;
        return chapters;
    }
    for (unsigned i = 0; i < format->nb_chapters; ++i) {
        const AVChapter& chapter = *format->chapters[i];
        const AVDictionaryEntry* title = av_dict_get(chapter.metadata, "title", nullptr, 0);
        // For example, start 441000 in time base 1/44100 gives 100000000, which is 10 s.
        chapters.emplace_back(av_rescale_q(chapter.start, chapter.time_base, AVRational{1, 10'000'000}),
                              title ? title->value : "");
    }
    avformat_close_input(&format);
    return chapters;
}
