// MuxerMetadata: hands a file's tags, date and chapters to an FFmpeg muxer before its header is
// written, in the muxer's generic keys, which each muxer writes into its format's own fields
// (iTunes items, Vorbis comments, Matroska tags, ID3v2 frames). Each chapter ends where the
// next starts and the last at the file's length, where a muxer can wait for it: MP4 writes its
// chapters with the trailer anyway, and Matroska does when it gets them only then. A muxer that
// writes no chapters of its own (FLAC), or writes them wrong (Ogg), gets them as CHAPTERxxx
// comments, numbered from 000 as Ogg's muxer numbers them. Any thread, one muxer at a time.
#pragma once

#include "platform/media/encode/WmaFileMetadata.h"
#include "platform/system/WinTypes.h"

#include <cstdint>

struct AVFormatContext;

namespace MuxerMetadata {

// How a muxer takes chapters.
enum class Chapters {
    InHeader,   // before the header, the last one ending at the planned length; that end is
                // set again to the true length before the trailer
    AtTrailer,  // before the trailer, once the length is known
    AsComments, // as CHAPTERxxx and CHAPTERxxxNAME tags before the header
};

// Before the header: the tags and date, and the chapters that go there. `creationTime` also
// sets the container's own creation date (MP4, Matroska).
enum class CreationTime { Keep, Leave };
HRESULT SetBeforeHeader(AVFormatContext& format, const WmaFileMetadata& metadata, CreationTime creationTime,
                        Chapters chapters);
// Before the trailer, the file's length known (100 ns units): the chapters that wait for it.
HRESULT SetBeforeTrailer(AVFormatContext& format, const WmaFileMetadata& metadata, Chapters chapters,
                         REFERENCE_TIME length);

// Adds one chapter from `chapter.start` to `end` (100 ns units) to the muxer's list.
HRESULT AddChapter(AVFormatContext& format, const WmaChapter& chapter, REFERENCE_TIME end);

} // namespace MuxerMetadata
