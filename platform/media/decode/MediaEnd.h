// MediaEnd: where the decodable streams of an opened media file really end, in 100 ns from
// where the file's sound (or, with pictures, the file) starts, found by the cheapest means
// its container allows:
//  - PCM alone in its file: the whole frames in the bytes after its first packet;
//  - MP4 and QuickTime: the streams' own lengths, which the demuxer sums from their sample
//    tables when it opens the file;
//  - AVI: reading on from each stream's last index entry;
//  - containers that stamp every packet with its time (FLAC, Ogg, Matroska, MPEG program and
//    transport streams, ASF): reading the file's last megabyte;
//  - any other container, or where the above cannot tell: decoding the sound through once
//    (the pictures' packets are read, not decoded).
// The file's own demuxer is only looked at; reading happens on a second handle. One thread
// at a time.
#pragma once

#include "platform/system/WinTypes.h"

#include <cstdint>
#include <string>

struct AVFormatContext;

class MediaEnd {
public:
    enum class Means { PcmBytes, SampleTables, IndexTail, ByteTail, DecodeThrough };

    // `audioStream` and `videoStream` are the file's decodable streams, or -1.
    MediaEnd(const AVFormatContext& file, std::string path, std::uintmax_t size, int audioStream, int videoStream);

    Means CheapestMeans() const;
    // By the cheapest means that can tell, decoding through when none can; -1 when not even
    // that can.
    REFERENCE_TIME Find() const;
    // By decoding the sound through: the sound's own rate counts, whatever the header says.
    REFERENCE_TIME DecodeThrough() const;

private:
    REFERENCE_TIME FromSampleTables() const;
    REFERENCE_TIME FromIndexTail() const;
    REFERENCE_TIME FromByteTail() const;
    REFERENCE_TIME FromPcmBytes() const;
    // Where the streams start: the container's start with pictures, else the sound's.
    REFERENCE_TIME Origin() const;

    const AVFormatContext& m_file;
    std::string m_path;
    std::uintmax_t m_size;
    int m_audioStream;
    int m_videoStream;
};
