// MediaFile: an opened media file and which kinds of stream it holds. Opening reads only the
// container's headers and stream information (a PCM WAV's headers alone), so it stays cheap
// for readers that know the span they want. Its exact length is asked for explicitly: where
// the container only estimates it (an MP3 without a length header) MeasureDuration reads the
// packets through. The object owns the demuxer context. One thread at a time.
#pragma once

#include "platform/media/ffmpeg/FfmpegHandles.h"
#include "platform/system/WinTypes.h"

#include <cstdint>
#include <memory>
#include <string>

class MediaFile {
public:
    // The file, or nullptr with *error set: VFW_E_NOT_FOUND for a missing or unreadable file,
    // VFW_E_FILE_TOO_SHORT for an empty one, VFW_E_UNKNOWN_FILE_TYPE for something that is no
    // media, VFW_E_INVALID_FILE_FORMAT for a damaged one, VFW_E_UNSUPPORTED_STREAM when no
    // audio or video stream can be decoded (still images included) or the only sound stream
    // cannot be.
    static std::unique_ptr<MediaFile> Open(const std::string& path, HRESULT* error);
    ~MediaFile();
    MediaFile(const MediaFile&) = delete;
    MediaFile& operator=(const MediaFile&) = delete;

    // Exact length in 100 ns units, the longest of the container's streams; for sound, what
    // the decoder gives once the encoder's delay and padding are dropped (the gapless figures
    // of MP3, MP4 and Opus), and with the decoder's sample rate where the header's is not the
    // sound's (then the sound is decoded through). Never more than the file holds: a stated
    // length is checked against where the streams really end (MediaEnd) and gives way to it
    // when it claims more by over max(1 s, 1 %). Reads the whole file on a second handle
    // when the container's figure is only an estimate or claims more than the file can
    // hold; leaves Format() where it was.
    REFERENCE_TIME MeasureDuration() const;
    // True when the audio stream gives a decoded frame from its first packets, or when there
    // is no audio stream: a header alone does not make a file playable. Reads on from where
    // Format() stands, so a reader that needs the start opens the file again.
    bool SoundDecodes() const;
    bool HasAudio() const { return m_audioStream >= 0; }
    // Attached pictures (cover art) do not count as video.
    bool HasVideo() const { return m_videoStream >= 0; }
    const std::string& Path() const { return m_path; }
    // The file's size in bytes when it was opened.
    std::uintmax_t Size() const { return m_size; }
    // Stream indexes of the first decodable audio and video stream, or -1.
    int AudioStreamIndex() const { return m_audioStream; }
    int VideoStreamIndex() const { return m_videoStream; }
    // The stream whose length is the file's: the audio, else the video.
    int PrimaryStreamIndex() const;
    // The demuxer context, for readers that go on from here; owned by this object.
    AVFormatContext* Format() const { return m_format.get(); }

private:
    enum class StatedLength {
        Exact,       // the header's figure is the length by construction (PCM WAV within the file)
        Checked,     // the container's figure, believed up to where its streams really end
        SizeChecked, // an MP3 header's frames, which the file's size and bit rate can hold
        Estimated,   // a bit-rate guess, or none at all
        TooLong,     // more than the file's size can hold at its bit rate
        WrongRate,   // the header's sample rate or time scale is not the sound's
    };

    MediaFile() = default;
    // The container's length less the encoder's delay and padding it counts.
    REFERENCE_TIME StatedSoundLength() const;

    std::string m_path;
    std::uintmax_t m_size = 0;
    DemuxerHandle m_format;
    REFERENCE_TIME m_statedDuration = 0;
    StatedLength m_statedLength = StatedLength::Checked;
    int m_audioStream = -1;
    int m_videoStream = -1;
};
