// MediaDetector: the media detector (CLSID_MediaDet): the audio and video streams of a file,
// their lengths, and a picture of a video frame as a bottom-up 24-bit bitmap. Each call reads
// what it needs from the file; nothing streams. One thread at a time (the user interface's).
#pragma once

#include "platform/media/MediaDetInterfaces.h"

#include "platform/com/ComObject.h"
#include "platform/media/decode/MediaFile.h"

#include <memory>

#include <string>
#include <vector>

class MediaDetector final : public ComObject<IMediaDet> {
public:
    MediaDetector() = default;

    HRESULT put_Filename(BSTR file) override;
    HRESULT get_OutputStreams(long* count) override;
    HRESULT put_CurrentStream(long stream) override;
    HRESULT get_StreamType(GUID* majorType) override;
    HRESULT get_StreamLength(double* seconds) override;
    HRESULT GetBitmapBits(double seconds, long* size, char* buffer, long width, long height) override;

private:
    struct Stream {
        GUID majorType;
        double seconds;
    };

    std::string m_path;
    // The file as put_Filename opened it, until the first picture is taken from it.
    std::unique_ptr<MediaFile> m_opened;
    std::vector<Stream> m_streams;
    long m_current = 0;
    bool m_hasVideo = false;
};
