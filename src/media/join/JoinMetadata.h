// JoinMetadata: what a joined file says about itself besides the sound: a chapter marker at
// the start of each item, named by the item's title tag or else its file name without the
// extension, and the output's tags: the title is the album tag that all items share, else the
// output's file name without the extension; the artist is the artist (or else the album
// artist) that all items share, if any; the user's own title, artist and album take the
// place of these. No other tag is made up. Built on the thread that builds the join, from the
// timeline's entries in order; handed to the mux through its IOutputMetadata.
#pragma once

#include "src/media/join/TimelineBuilder.h"

#include "platform/media/FilterInterfaces.h"
#include "platform/media/decode/CoverPicture.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

enum class JoinChapters { Marked, None };
enum class JoinCover { Found, None };

// What the user asked of the output's description; an empty tag comes from the items.
struct OutputDescription {
    std::string title;
    std::string artist;
    std::string album;
    JoinChapters chapters = JoinChapters::Marked;
    // The picture file the user chose; empty: the first item's own picture, else a cover,
    // folder or front picture (.jpg, .jpeg, .png, any case) beside the first item.
    std::string coverPath;
    JoinCover cover = JoinCover::Found;
};

class JoinMetadata {
public:
    struct Chapter {
        REFERENCE_TIME start; // the first sample of the item in the output, 100 ns units
        std::string title;
    };

    // Says nothing: no tags, no chapters.
    JoinMetadata() = default;
    // Reads each entry's tags. `sampleRate` is the output's: chapters start on its samples,
    // where the timeline places each item.
    static JoinMetadata Describe(std::span<const TimelineEntry> entries, const std::string& outputPath, int sampleRate,
                                 const OutputDescription& asked);

    // Gives the tags and chapters to a mux that takes them; one that does not is left as it is.
    HRESULT ApplyTo(IBaseFilter& mux) const;

    const std::string& Title() const { return m_title; }
    const std::string& Artist() const { return m_artist; }
    const std::string& Album() const { return m_album; }
    const std::vector<Chapter>& Chapters() const { return m_chapters; }
    // The items' length together, on the output's samples, 100 ns units.
    REFERENCE_TIME Length() const { return m_length; }
    const std::optional<CoverPicture>& Cover() const { return m_cover; }
    // The picture the output shows by the rule of OutputDescription::coverPath, if any;
    // `itemsOwn` is the first item's own picture (MediaTags reads it with the tags).
    static std::optional<CoverPicture> FindCover(const std::string& firstItemPath, std::optional<CoverPicture> itemsOwn,
                                                 const OutputDescription& asked);

private:
    std::string m_title;
    std::string m_artist;
    std::string m_album;
    std::vector<Chapter> m_chapters;
    REFERENCE_TIME m_length = 0;
    std::optional<CoverPicture> m_cover;
};
