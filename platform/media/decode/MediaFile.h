// MediaFile: an opened media file with its exact length and which kinds of stream it holds.
// Opening reads the container's headers and stream information; where the container only
// estimates the length (bit-rate estimates), the packets are read to measure it. The object
// owns the demuxer context and reads nothing after Open. One thread at a time.
#pragma once

#include "platform/system/WinTypes.h"

#include <memory>
#include <string>

struct AVFormatContext;

class MediaFile {
public:
    // The file, or nullptr with *error set: VFW_E_NOT_FOUND for a missing or unreadable file,
    // VFW_E_FILE_TOO_SHORT for an empty one, VFW_E_UNKNOWN_FILE_TYPE for something that is no
    // media, VFW_E_INVALID_FILE_FORMAT for a damaged one, VFW_E_UNSUPPORTED_STREAM when no
    // audio or video stream can be decoded (still images included).
    static std::unique_ptr<MediaFile> Open(const std::string& path, HRESULT* error);
    ~MediaFile();
    MediaFile(const MediaFile&) = delete;
    MediaFile& operator=(const MediaFile&) = delete;

    // Exact length in 100 ns units, the longest of the container's streams.
    REFERENCE_TIME Duration() const { return m_duration; }
    bool HasAudio() const { return m_audioStream >= 0; }
    // Attached pictures (cover art) do not count as video.
    bool HasVideo() const { return m_videoStream >= 0; }
    const std::string& Path() const { return m_path; }
    // Stream indexes of the first decodable audio and video stream, or -1.
    int AudioStreamIndex() const { return m_audioStream; }
    int VideoStreamIndex() const { return m_videoStream; }
    // The demuxer context, for readers that go on from here; owned by this object.
    AVFormatContext* Format() const { return m_format.get(); }

private:
    struct FormatDeleter {
        void operator()(AVFormatContext* format) const;
    };

    MediaFile() = default;

    std::string m_path;
    std::unique_ptr<AVFormatContext, FormatDeleter> m_format;
    REFERENCE_TIME m_duration = 0;
    int m_audioStream = -1;
    int m_videoStream = -1;
};
