/*
 * Hands WmaFileMetadata to an FFmpeg muxer as generic dictionary entries and an AVChapter list.
 * SetBeforeHeader sets title, artist, album, date and optionally creation_time, then places the
 * chapters as the Chapters choice says. SetBeforeTrailer either adds the chapters that waited, now
 * with the true length, or corrects the end of the last chapter added before the header. Both
 * chapter paths go through AddChapter, which grows the context's chapter array itself. Times
 * arrive in 100 ns units and chapters keep them in the kUnits time base.
 */
#include "platform/media/encode/MuxerMetadata.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <utility>

namespace {

// One tick is 1/kUnitsPerSecond of a second, so chapter starts and ends are stored as they arrive,
// with no rescaling.
constexpr AVRational kUnits{1, static_cast<int>(kUnitsPerSecond)};

// Empty when the seconds do not convert or the text does not fit 32 bytes; SetBeforeHeader then
// leaves that tag out.
std::string DateText(std::int64_t seconds, const char* pattern)
{
    const auto time = static_cast<std::time_t>(seconds);
    std::tm utc{};
    char text[32] = {};
    if (!gmtime_r(&time, &utc) || std::strftime(text, sizeof text, pattern, &utc) == 0) {
        return {};
    }
    return text;
}

HRESULT AddChapters(AVFormatContext& format, const std::vector<WmaChapter>& chapters, REFERENCE_TIME length)
{
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        const WmaChapter& chapter = chapters[i];
        // Each chapter ends where the next begins; the last ends at `length`, raised to its own
        // start when the length is shorter, so no chapter ends before it starts.
        const REFERENCE_TIME end = i + 1 < chapters.size() ? chapters[i + 1].start : std::max(length, chapter.start);
        if (HRESULT hr = MuxerMetadata::AddChapter(format, chapter, end); FAILED(hr)) {
            return hr;
        }
    }
    return S_OK;
}

// "CHAPTER000" = "00:01:02.345" and "CHAPTER000NAME" = the title, numbered from 0 as Ogg's
// muxer numbers them.
HRESULT AddChapterComments(AVFormatContext& format, const std::vector<WmaChapter>& chapters)
{
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        // Rounds 100 ns units to the nearest millisecond: a start of 623'455'000 plus 5'000,
        // divided by 10'000, gives 62'346 ms, written as "00:01:02.346".
        const std::int64_t milliseconds = (chapters[i].start + 5'000) / 10'000;
        char key[32];
        char time[48];
        std::snprintf(key, sizeof key, "CHAPTER%03zu", i);
        std::snprintf(time, sizeof time, "%02lld:%02lld:%02lld.%03lld",
                      static_cast<long long>(milliseconds / 3'600'000),
                      static_cast<long long>(milliseconds / 60'000 % 60),
                      static_cast<long long>(milliseconds / 1'000 % 60), static_cast<long long>(milliseconds % 1'000));
        // Both keys are set for every chapter; a failed set is reported as out of memory.
        if (av_dict_set(&format.metadata, key, time, 0) < 0 ||
            av_dict_set(&format.metadata, (std::string(key) + "NAME").c_str(), chapters[i].title.c_str(), 0) < 0) {
            return E_OUTOFMEMORY;
        }
    }
    return S_OK;
}

} // namespace

HRESULT MuxerMetadata::SetBeforeHeader(AVFormatContext& format, const WmaFileMetadata& metadata,
                                       CreationTime creationTime, Chapters chapters)
{
    // The fifth slot keeps a null key unless the creation time is kept, and empty values are
    // skipped, so a date of zero adds neither date nor creation_time.
    std::pair<const char*, std::string> tags[] = {
        {"title", metadata.title}, {"artist", metadata.artist}, {"album", metadata.album}, {"date", {}}, {}};
    if (metadata.createdSeconds > 0) {
        tags[3].second = DateText(metadata.createdSeconds, "%Y-%m-%d");
        if (creationTime == CreationTime::Keep) {
            tags[4] = {"creation_time", DateText(metadata.createdSeconds, "%Y-%m-%dT%H:%M:%SZ")};
        }
    }
    for (const auto& [key, value] : tags) {
        if (key && !value.empty() && av_dict_set(&format.metadata, key, value.c_str(), 0) < 0) {
            return E_OUTOFMEMORY;
        }
    }
    switch (chapters) {
    case Chapters::InHeader:
        return AddChapters(format, metadata.chapters, metadata.length);
    case Chapters::AsComments:
        return AddChapterComments(format, metadata.chapters);
    // These chapters wait for SetBeforeTrailer, which knows the true length.
    case Chapters::AtTrailer:
        break;
    }
    return S_OK;
}

HRESULT MuxerMetadata::SetBeforeTrailer(AVFormatContext& format, const WmaFileMetadata& metadata, Chapters chapters,
                                        REFERENCE_TIME length)
{
    if (chapters == Chapters::AtTrailer) {
        return AddChapters(format, metadata.chapters, length);
    }
    // Muxers that write their chapters with the trailer read the last one's end there.
    if (chapters == Chapters::InHeader && format.nb_chapters > 0) {
        AVChapter& last = *format.chapters[format.nb_chapters - 1];
        // The length is rescaled into the chapter's own time base and kept no earlier than its
        // start.
        last.end = std::max(last.start, av_rescale_q(length, kUnits, last.time_base));
    }
    return S_OK;
}

HRESULT MuxerMetadata::AddChapter(AVFormatContext& format, const WmaChapter& chapter, REFERENCE_TIME end)
{
    // The muxer context owns the chapters and frees them with itself.
    auto** grown =
        static_cast<AVChapter**>(av_realloc_array(format.chapters, format.nb_chapters + 1, sizeof(AVChapter*)));
    if (!grown) {
        return E_OUTOFMEMORY;
    }
    // Storing the grown array at once keeps the context's pointer valid even if the next
    // allocation fails; the count rises only once the chapter exists.
    format.chapters = grown;
    auto* added = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
    if (!added) {
        return E_OUTOFMEMORY;
    }
    format.chapters[format.nb_chapters++] = added;
    // Ids run from 1 in the order the chapters are added.
    added->id = format.nb_chapters;
    added->time_base = kUnits;
    added->start = chapter.start;
    added->end = end;
    if (!chapter.title.empty() && av_dict_set(&added->metadata, "title", chapter.title.c_str(), 0) < 0) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}
