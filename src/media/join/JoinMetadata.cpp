#include "src/media/join/JoinMetadata.h"

#include "platform/com/ComPtr.h"
#include "platform/media/OutputMetadataInterfaces.h"
#include "platform/media/PcmFormat.h"
#include "platform/media/decode/MediaTags.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace {

std::string NameWithoutExtension(const std::string& path)
{
    return std::filesystem::path(path).stem().string();
}

// The value every item has for a tag, or "" when one lacks it or two differ.
class SharedTag {
public:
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

} // namespace

JoinMetadata JoinMetadata::Describe(std::span<const TimelineEntry> entries, const std::string& outputPath,
                                    int sampleRate, const OutputDescription& asked)
{
    JoinMetadata metadata;
    SharedTag album;
    SharedTag artist;
    SharedTag albumArtist;
    // The first sample at or after `time`, as the timeline rounds an item's start to the
    // output's samples, back in 100 ns units.
    const auto onSample = [sampleRate](REFERENCE_TIME time) {
        const std::int64_t frame = TimeToFrame(time, sampleRate);
        return static_cast<REFERENCE_TIME>((static_cast<__int128>(frame) * kUnitsPerSecond + sampleRate / 2) /
                                           sampleRate);
    };
    // Chapters rise strictly: two that fall on one sample are one, the first named.
    const auto addChapter = [&](REFERENCE_TIME at, std::string title) {
        const REFERENCE_TIME start = onSample(at);
        if (metadata.m_chapters.empty() || metadata.m_chapters.back().start < start) {
            metadata.m_chapters.push_back({start, std::move(title)});
        }
    };
    // The title tag of the chapter that the item before began, while items may extend it.
    std::string openTitle;
    REFERENCE_TIME start = 0;
    for (const TimelineEntry& entry : entries) {
        const std::string path = entry.path ? entry.path : "";
        const MediaTags tags = MediaTags::Read(path);
        album.Add(tags.album);
        artist.Add(tags.artist);
        albumArtist.Add(tags.albumArtist);
        const std::string name = tags.title.empty() ? NameWithoutExtension(path) : tags.title;
        if (asked.chapters == JoinChapters::Marked && !tags.chapters.empty()) {
            for (std::size_t i = 0; i < tags.chapters.size(); ++i) {
                const MediaChapter& chapter = tags.chapters[i];
                if (i > 0 && chapter.start >= entry.duration) {
                    break;
                }
                const REFERENCE_TIME within = i == 0 ? 0 : std::max<REFERENCE_TIME>(chapter.start, 0);
                addChapter(start + within, !chapter.title.empty() ? chapter.title : name + " " + std::to_string(i + 1));
            }
            openTitle.clear();
        } else if (asked.chapters == JoinChapters::Marked || asked.chapters == JoinChapters::Items) {
            if (tags.title.empty() || tags.title != openTitle) {
                addChapter(start, name);
            }
            openTitle = tags.title;
        }
        start += entry.duration;
    }
    if (asked.chapters == JoinChapters::Named) {
        for (const NamedChapter& chapter : asked.namedChapters) {
            if (chapter.start < start) {
                addChapter(chapter.start, chapter.title);
            }
        }
    }
    metadata.m_title = !asked.title.empty() ? asked.title
        : !album.Value().empty()            ? album.Value()
                                            : NameWithoutExtension(outputPath);
    metadata.m_artist = !asked.artist.empty() ? asked.artist
        : !artist.Value().empty()             ? artist.Value()
                                              : albumArtist.Value();
    metadata.m_album = asked.album;
    return metadata;
}

HRESULT JoinMetadata::ApplyTo(IBaseFilter& mux) const
{
    ComPtr<IOutputMetadata> target;
    if (FAILED(mux.QueryInterface(IID_PPV_ARGS(&target))) || !target) {
        return S_OK;
    }
    if (HRESULT hr = target->SetTags(m_title.c_str(), m_artist.c_str(), m_album.c_str()); FAILED(hr)) {
        return hr;
    }
    std::vector<OutputChapter> chapters;
    for (const Chapter& chapter : m_chapters) {
        chapters.push_back({chapter.start, chapter.title.c_str()});
    }
    return target->SetChapters(chapters.data(), static_cast<ULONG>(chapters.size()));
}
