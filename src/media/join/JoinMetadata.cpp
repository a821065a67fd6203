#include "src/media/join/JoinMetadata.h"

#include "platform/com/ComPtr.h"
#include "platform/media/OutputMetadataInterfaces.h"
#include "platform/media/PcmFormat.h"
#include "platform/media/decode/MediaTags.h"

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

// The time of the sample at `time`, as the timeline rounds times to the output's samples.
REFERENCE_TIME OnSamples(REFERENCE_TIME time, int sampleRate)
{
    const std::int64_t frame = TimeToFrame(time, sampleRate);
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
    REFERENCE_TIME start = 0;
    for (const TimelineEntry& entry : entries) {
        const std::string path = entry.path ? entry.path : "";
        const MediaTags tags = MediaTags::Read(path);
        album.Add(tags.album);
        artist.Add(tags.artist);
        albumArtist.Add(tags.albumArtist);
        if (asked.chapters == JoinChapters::Marked) {
            metadata.m_chapters.push_back(
                {OnSamples(start, sampleRate), tags.title.empty() ? NameWithoutExtension(path) : tags.title});
        }
        start += entry.duration;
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
    if (HRESULT hr = target->SetChapters(chapters.data(), static_cast<ULONG>(chapters.size())); FAILED(hr)) {
        return hr;
    }
    return target->SetLength(m_length);
}
