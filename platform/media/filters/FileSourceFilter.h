// FileSourceFilter: the source of a file's playback graph (RenderFile). It opens the file
// with the decoding layer, offers one output pin a stream kind the file has (audio as PCM,
// video as an uncompressed picture type) and answers the file's exact duration through
// IMediaSeeking. When run, a streaming thread decodes the sound into the audio pin; the
// video pin carries only end of stream, since nothing in the program shows the pictures.
// Created and controlled on the graph's thread; the streaming thread is its own.
#pragma once

#include "platform/media/GraphInterfaces.h"
#include "platform/media/base/BaseSourceFilter.h"

#include <memory>
#include <string>

class AudioSpanReader;

class FileSourceFilter final : public BaseSourceFilter, public IMediaSeeking {
public:
    // The filter, or nullptr with *error set to the decoding layer's reason.
    static ComPtr<FileSourceFilter> Create(const std::string& path, HRESULT* error);
    ~FileSourceFilter() override;

    HRESULT QueryInterface(REFIID iid, void** object) override { return BaseFilter::QueryInterface(iid, object); }
    ULONG AddRef() override { return BaseFilter::AddRef(); }
    ULONG Release() override { return BaseFilter::Release(); }

    // IMediaSeeking
    HRESULT GetDuration(LONGLONG* duration) override;
    HRESULT GetStopPosition(LONGLONG* stop) override;
    HRESULT GetCurrentPosition(LONGLONG* current) override;
    HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) override;

    BaseOutputPin* AudioPin() const { return m_audioPin; }
    BaseOutputPin* VideoPin() const { return m_videoPin; }

protected:
    bool QueryExtraInterface(REFIID iid, void** object) override;
    HRESULT OnStart() override;
    void OnStop() override;

private:
    FileSourceFilter(std::string path, REFERENCE_TIME duration, bool hasAudio, bool hasVideo);

    const std::string m_path;
    const REFERENCE_TIME m_duration;
    REFERENCE_TIME m_stopPosition;
    BaseOutputPin* m_audioPin = nullptr;
    BaseOutputPin* m_videoPin = nullptr;
    std::unique_ptr<AudioSpanReader> m_reader;
};
