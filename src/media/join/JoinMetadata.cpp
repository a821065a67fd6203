/*
 * Builds the joined file's title, artist, album, chapter list, length and cover from the timeline
 * entries and the user's OutputDescription, then hands them to a mux. Describe walks the entries
 * in order. For each one it reads the tags, folds album and artist into SharedTag values, and adds
 * chapters at the running start time, snapped to the output's samples. FindCover runs for the
 * first entry only and picks the user's file, the item's own picture, or a picture file from the
 * item's folder. ApplyTo passes the stored values through the mux's IOutputMetadata in a fixed
 * order: tags, chapters, length, cover; it stops at the first failure.
 */
#include "src/media/join/JoinMetadata.h"

#include "platform/com/ComPtr.h"
#include "platform/media/OutputMetadataInterfaces.h"
#include "platform/media/PcmFormat.h"
#include "platform/media/decode/MediaTags.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

namespace {

std::string NameWithoutExtension(const std::string& path)
{
    // stem drops only the last extension: "dir/track.01.mp3" gives "track.01".
    return std::filesystem::path(path).stem().string();
}

// The value every item has for a tag, or "" when one lacks it or two differ.
class SharedTag {
public:
    // The first Add sets the value, and any differing value turns it into "". That "" then never
    // matches a later non-empty value, so "A", "", "A" ends as "", while "A", "A" stays "A". With
    // no Add at all, Value gives "".
    void Add(const std::string& value)
    {
        if (!m_value) {
            m_value = value;
        } else if (*m_value != value) {
            m_value = std::string();
        }
    }
    std::string Value() const { return m_value.value_or(std::string()); }

private:
    std::optional<std::string> m_value;
};

// The time of the sample at `time`, as the timeline rounds times to the output's samples.
REFERENCE_TIME OnSamples(REFERENCE_TIME time, int sampleRate)
{
    const std::int64_t frame = TimeToFrame(time, sampleRate);
    // Rounds to the nearest 100 ns unit, and the 128-bit product keeps frame × units from
    // overflowing. At 44100 Hz one frame gives (10,000,000 + 22050) / 44100 = 227.
    return static_cast<REFERENCE_TIME>((static_cast<__int128>(frame) * kUnitsPerSecond + sampleRate / 2) / sampleRate);
}

} // namespace

JoinMetadata JoinMetadata::Describe(std::span<const TimelineEntry> entries, const std::string& outputPath,
                                    int sampleRate, const OutputDescription& asked)
{
    JoinMetadata metadata;
    SharedTag album;
    SharedTag artist;
    SharedTag albumArtist;
    // Chapters rise strictly: two that fall on one sample are one, the first named.
    const auto addChapter = [&](REFERENCE_TIME at, std::string title) {
        const REFERENCE_TIME start = OnSamples(at, sampleRate);
        // A chapter is kept only if it starts strictly after the last kept one, so a chapter added
        // at or before an earlier one is dropped, not only one on the same sample.
        if (metadata.m_chapters.empty() || metadata.m_chapters.back().start < start) {
            metadata.m_chapters.push_back({start, std::move(title)});
        }
    };
    // The title tag of the chapter that the item before began, while items may extend it.
    std::string openTitle;
    // The running start of the current item, as the plain sum of durations; rounding happens only
    // per chapter and for the length.
    REFERENCE_TIME start = 0;
    for (const TimelineEntry& entry : entries) {
        const std::string path = entry.path ? entry.path : "";
        // The first item's own picture may be the output's cover.
        const bool first = &entry == &entries.front();
        // The picture is read only for the first entry, and only when a found cover is asked for
        // with no user path, because only then can FindCover use it.
        MediaTags tags = MediaTags::Read(path,
                                         first && asked.cover == JoinCover::Found && asked.coverPath.empty()
                                             ? MediaTags::Picture::Read
                                             : MediaTags::Picture::Leave);
        if (first) {
            metadata.m_cover = FindCover(path, std::move(tags.picture), asked);
        }
        album.Add(tags.album);
        artist.Add(tags.artist);
        albumArtist.Add(tags.albumArtist);
        const std::string name = tags.title.empty() ? NameWithoutExtension(path) : tags.title;
        if (asked.chapters == JoinChapters::Marked && !tags.chapters.empty()) {
            for (std::size_t i = 0; i < tags.chapters.size(); ++i) {
                const MediaChapter& chapter = tags.chapters[i];
                // The loop stops at the first later chapter that starts at or after the item's
                // end. The first chapter is always kept and moved to the item's start, and
                // negative starts clamp to 0.
                if (i > 0 && chapter.start >= entry.duration) {
                    break;
                }
                const REFERENCE_TIME within = i == 0 ? 0 : std::max<REFERENCE_TIME>(chapter.start, 0);
                // An untitled chapter is named from the item with a 1-based index, for example
                // "Song 2".
                addChapter(start + within, !chapter.title.empty() ? chapter.title : name + " " + std::to_string(i + 1));
            }
            // Cleared so the next item starts a chapter of its own even if its title matches this
            // item's.
            openTitle.clear();
        } else if (asked.chapters == JoinChapters::Marked || asked.chapters == JoinChapters::Items) {
            // An empty title always starts a chapter. Titles "Part", "Part", "Next" give two
            // chapters, at the first and third items.
            if (tags.title.empty() || tags.title != openTitle) {
                addChapter(start, name);
            }
            openTitle = tags.title;
        }
        start += entry.duration;
    }
    if (asked.chapters == JoinChapters::Named) {
        for (const NamedChapter& chapter : asked.namedChapters) {
            // start now holds the whole join's length, so named chapters at or past the end are
            // dropped.
            if (chapter.start < start) {
                addChapter(chapter.start, chapter.title);
            }
        }
    }
    metadata.m_length = OnSamples(start, sampleRate);
    metadata.m_title = !asked.title.empty() ? asked.title
        : !album.Value().empty()            ? album.Value()
                                            : NameWithoutExtension(outputPath);
    metadata.m_artist = !asked.artist.empty() ? asked.artist
        : !artist.Value().empty()             ? artist.Value()
                                              : albumArtist.Value();
    metadata.m_album = asked.album;
    return metadata;
}

std::optional<CoverPicture> JoinMetadata::FindCover(const std::string& firstItemPath,
                                                    std::optional<CoverPicture> itemsOwn,
                                                    const OutputDescription& asked)
{
    // None wins even over a cover path the user gave.
    if (asked.cover == JoinCover::None) {
        return std::nullopt;
    }
    if (!asked.coverPath.empty()) {
        // Whatever FromImageFile gives for the user's path is final; no search of the item or the
        // folder follows.
        return CoverPicture::FromImageFile(asked.coverPath);
    }
    if (itemsOwn) {
        return itemsOwn;
    }
    // The names folders of albums and books use for their picture, in this order of preference.
    const std::filesystem::path folder = std::filesystem::path(firstItemPath).parent_path();
    // With the error_code overload, a folder that cannot be opened yields no entries instead of
    // throwing.
    std::error_code error;
    // One bucket per name in `names`, in the same order.
    std::vector<std::filesystem::path> found[3];
    for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, error)) {
        std::string stem = entry.path().stem().string();
        std::string extension = entry.path().extension().string();
        // Lowercased so that "Cover.JPG" matches "cover" and ".jpg".
        for (std::string* text : {&stem, &extension}) {
            std::transform(text->begin(), text->end(), text->begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        }
        if (extension != ".jpg" && extension != ".jpeg" && extension != ".png") {
            continue;
        }
        const char* names[] = {"cover", "folder", "front"};
        for (std::size_t i = 0; i < std::size(names); ++i) {
            if (stem == names[i]) {
                found[i].push_back(entry.path());
            }
        }
    }
    // Buckets are tried in the order cover, folder, front; within a bucket the paths are taken in
    // sorted order, and the first that loads wins.
    for (auto& candidates : found) {
        // The same choice whatever order the folder lists them in.
        std::sort(candidates.begin(), candidates.end());
        for (const auto& candidate : candidates) {
            if (auto picture = CoverPicture::FromImageFile(candidate.string())) {
                return picture;
            }
        }
    }
    return std::nullopt;
}

HRESULT JoinMetadata::ApplyTo(IBaseFilter& mux) const
{
    ComPtr<IOutputMetadata> target;
    // A mux without IOutputMetadata gets nothing and the call still succeeds.
    if (FAILED(mux.QueryInterface(IID_PPV_ARGS(&target))) || !target) {
        return S_OK;
    }
    if (HRESULT hr = target->SetTags(m_title.c_str(), m_artist.c_str(), m_album.c_str()); FAILED(hr)) {
        return hr;
    }
    std::vector<OutputChapter> chapters;
    for (const Chapter& chapter : m_chapters) {
        // The titles are passed as pointers into m_chapters, which stay valid through SetChapters
        // because this object is const and alive.
        chapters.push_back({chapter.start, chapter.title.c_str()});
    }
    if (HRESULT hr = target->SetChapters(chapters.data(), static_cast<ULONG>(chapters.size())); FAILED(hr)) {
        return hr;
    }
    if (HRESULT hr = target->SetLength(m_length); FAILED(hr)) {
        return hr;
    }
    // Without a cover, SetCover is still called, with null data and a size of zero.
    return m_cover
        ? target->SetCover(m_cover->data.data(), static_cast<ULONG>(m_cover->data.size()), m_cover->mimeType.c_str())
        : target->SetCover(nullptr, 0, nullptr);
}
