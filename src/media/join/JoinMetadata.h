// JoinMetadata: what a joined file says about itself besides the sound: chapter markers and
// the output's tags. Chapters, as the user asks (JoinChapters):
// - an item that marks chapters of its own contributes them, moved to where the item starts
//   (its first one to the item's very start, so no part of it falls in the chapter before);
// - any other item starts a chapter named by its title tag or else its file name without the
//   extension, except that consecutive items sharing a title tag (one chapter split over
//   several files) make one chapter;
// - or the chapters come from a list the user wrote (NamedChapter).
// Every chapter starts on the output's sample where it falls. The title is the album tag that
// all items share, else the output's file name without the extension; the artist is the
// artist (or else the album artist) that all items share, if any; the user's own title,
// artist and album take the place of these. No other tag is made up. Built on the thread that
// builds the join, from the timeline's entries in order; handed to the mux through its
// IOutputMetadata.
#pragma once

#include "src/media/join/TimelineBuilder.h"

#include "platform/media/FilterInterfaces.h"
#include "platform/media/decode/CoverPicture.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

// Marked: the items' own chapters where an item has them, else one an item; Items: one an
// item (a run sharing a title is one) whatever the items mark; Named: the description's list.
enum class JoinChapters { Marked, None, Items, Named };

// A chapter the user named, at its start in the joined sound (100 ns units).
struct NamedChapter {
    REFERENCE_TIME start = 0;
    std::string title;
    bool operator==(const NamedChapter&) const = default;
};
enum class JoinCover { Found, None };

// What the user asked of the output's description; an empty tag comes from the items.
struct OutputDescription {
    std::string title;
    std::string artist;
    std::string album;
    JoinChapters chapters = JoinChapters::Marked;
    // With JoinChapters::Named: in rising order, each before the join's end.
    std::vector<NamedChapter> namedChapters;
    // The picture file the user chose; empty: the first item's own picture, else a cover,
    // folder or front picture (.jpg, .jpeg, .png, any case) beside the first item.
    std::string coverPath;
    JoinCover cover = JoinCover::Found;
};

class JoinMetadata {
public:
    struct Chapter {
        REFERENCE_TIME start; // the chapter's first sample in the output, 100 ns units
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
