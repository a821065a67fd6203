/*
 * Opens a media file through the decoding layer and offers an audio and a video output pin for the
 * streams it has, each with one fixed media type. The audio pin carries sound decoded to 44.1 kHz,
 * 16-bit stereo PCM. On start, a reader is opened up to the stop position and the streams of
 * connected pins are started. The stop position, limited to the file's measured duration, is the
 * only seeking state and is guarded by the filter lock.
 */
#include "platform/media/filters/FileSourceFilter.h"

#include "platform/media/MediaErrors.h"
#include "platform/media/decode/AudioSpanReader.h"
#include "platform/media/decode/MeasuredFiles.h"
#include "platform/media/decode/MediaFile.h"

#include <algorithm>

namespace {

constexpr CLSID kFileSourceClassId = PlatformGuid(0x720);
// The playback graph's sound: the program's working format.
constexpr PcmFormat kPlaybackFormat{44100, 2, 16};
// At 44100 Hz, 16-bit stereo, each sample holds 4096 frames: 16384 bytes, about 93 ms of sound.
constexpr std::int64_t kFramesPerSample = 4096;

// An output pin offering one fixed type.
class FixedTypeOutputPin final : public BaseOutputPin {
public:
    FixedTypeOutputPin(BaseFilter& filter, std::wstring name, const AM_MEDIA_TYPE& type)
        : BaseOutputPin(filter, std::move(name)), m_offered(type)
    {
    }

    HRESULT GetMediaType(int position, AM_MEDIA_TYPE* type) override
    {
        return m_offered.CopyAsOnlyType(position, type);
    }

protected:
    // Only the major type, subtype and format type are compared; the format block is not checked.
    HRESULT CheckMediaType(const AM_MEDIA_TYPE& type) override
    {
        return type.majortype == m_offered.Get().majortype && type.subtype == m_offered.Get().subtype &&
                type.formattype == m_offered.Get().formattype
            ? S_OK
            : VFW_E_TYPE_NOT_ACCEPTED;
    }

private:
    const MediaType m_offered;
};

AM_MEDIA_TYPE MakeVideoType()
{
    // Uncompressed RGB24 with no format block attached.
    AM_MEDIA_TYPE type{};
    type.majortype = MEDIATYPE_Video;
    type.subtype = MEDIASUBTYPE_RGB24;
    type.bFixedSizeSamples = TRUE;
    type.formattype = FORMAT_VideoInfo;
    return type;
}

} // namespace

ComPtr<FileSourceFilter> FileSourceFilter::Create(const std::string& path, HRESULT* error)
{
    HRESULT hr = S_OK;
    // A join later reads the file for the length measured here.
    MeasuredFiles::Note(path);
    std::unique_ptr<MediaFile> file = MediaFile::Open(path, &hr);
    if (!file) {
        if (error) {
            *error = FAILED(hr) ? hr : VFW_E_CANNOT_RENDER;
        }
        return nullptr;
    }
    // A file whose sound cannot be decoded is refused here, before a filter exists.
    if (!file->SoundDecodes()) {
        if (error) {
            *error = VFW_E_INVALID_FILE_FORMAT;
        }
        return nullptr;
    }
    if (error) {
        *error = S_OK;
    }
    return ComPtr<FileSourceFilter>::Attach(
        new FileSourceFilter(path, file->MeasureDuration(), file->HasAudio(), file->HasVideo()));
}

FileSourceFilter::FileSourceFilter(std::string path, REFERENCE_TIME duration, bool hasAudio, bool hasVideo)
    : BaseSourceFilter(kFileSourceClassId), m_path(std::move(path)), m_duration(duration), m_stopPosition(duration)
{
    if (hasAudio) {
        AM_MEDIA_TYPE pcm = MakePcmMediaType(kPlaybackFormat);
        const MediaType owned = MediaType::Adopt(pcm);
        m_audioPin = AddPin<FixedTypeOutputPin>(L"Audio", owned.Get());
    }
    if (hasVideo) {
        m_videoPin = AddPin<FixedTypeOutputPin>(L"Video", MakeVideoType());
    }
}

FileSourceFilter::~FileSourceFilter()
{
    // Stops any streaming before the members it uses, such as the reader, are destroyed.
    Stop();
}

bool FileSourceFilter::QueryExtraInterface(REFIID iid, void** object)
{
    // IMediaSeeking is the one interface added beyond what BaseFilter answers.
    if (iid == IMediaSeeking::Iid) {
        *object = static_cast<IMediaSeeking*>(this);
        return true;
    }
    return false;
}

HRESULT FileSourceFilter::GetDuration(LONGLONG* duration)
{
    if (!duration) {
        return E_POINTER;
    }
    *duration = m_duration;
    return S_OK;
}

HRESULT FileSourceFilter::GetStopPosition(LONGLONG* stop)
{
    if (!stop) {
        return E_POINTER;
    }
    std::lock_guard lock(FilterLock());
    *stop = m_stopPosition;
    return S_OK;
}

HRESULT FileSourceFilter::GetCurrentPosition(LONGLONG* current)
{
    if (!current) {
        return E_POINTER;
    }
    *current = 0;
    return S_OK;
}

HRESULT FileSourceFilter::SetPositions(LONGLONG*, DWORD, LONGLONG* stop, DWORD stopFlags)
{
    std::lock_guard lock(FilterLock());
    // Only an absolute stop position is applied; the current position and relative flags are
    // ignored. The stop is limited to 0..duration, so a stop of twice the duration becomes the
    // duration.
    if ((stopFlags & AM_SEEKING_AbsolutePositioning) && stop) {
        m_stopPosition = std::clamp<LONGLONG>(*stop, 0, m_duration);
    }
    return S_OK;
}

HRESULT FileSourceFilter::OnStart()
{
    if (m_audioPin && m_audioPin->IsConnected()) {
        HRESULT hr = S_OK;
        // The reader ends at the stop position, converted from reference time to a frame count at
        // the playback rate.
        m_reader = AudioSpanReader::Open(m_path, kPlaybackFormat,
                                         TimeToFrame(m_stopPosition, kPlaybackFormat.sampleRate), 0, &hr);
        if (!m_reader) {
            return FAILED(hr) ? hr : VFW_E_CANNOT_RENDER;
        }
        StartStream(m_audioPin, kPlaybackFormat, kFramesPerSample,
                    [reader = m_reader.get()](BYTE* buffer, std::int64_t maxFrames, std::int64_t* written) {
                        return reader->Read(buffer, maxFrames, written);
                    });
    }
    if (m_videoPin && m_videoPin->IsConnected()) {
        // The video stream gets no read function.
        StartStream(m_videoPin, kPlaybackFormat, kFramesPerSample, nullptr);
    }
    return S_OK;
}

void FileSourceFilter::OnStop()
{
    // The base stops the streaming first, so the reader is released only after the lambda that
    // points to it has stopped being called.
    BaseSourceFilter::OnStop();
    m_reader.reset();
}
