// FileWriter: writes the stream arriving at its one input pin (any type) to a file.
// On a MEDIATYPE_Stream connection each sample's start time is the byte position to write it
// at (so a sender can go back and fix a header); on any other type samples are appended.
// The file is created (truncated) when the filter starts, so a missing folder or a refused
// path makes Run fail with that reason; a symbolic link at the path is refused, not followed. End of stream closes the
// file and then reports EC_COMPLETE; Stop closes it too. A failed write (disk full) reports EC_ERRORABORT with its code
// once and refuses later data. Names and modes are set on the graph's thread while stopped; Receive runs on the
// upstream streaming thread.
#pragma once

#include "platform/media/CaptureInterfaces.h"
#include "platform/media/base/BaseFilter.h"
#include "platform/media/base/FileSinkName.h"

#include <cstdint>
#include <string>

class FileWriter final : public BaseFilter, public IFileSinkFilter2 {
public:
    FileWriter();
    ~FileWriter() override;

    HRESULT QueryInterface(REFIID iid, void** object) override { return BaseFilter::QueryInterface(iid, object); }
    ULONG AddRef() override { return BaseFilter::AddRef(); }
    ULONG Release() override { return BaseFilter::Release(); }

    // IFileSinkFilter, IFileSinkFilter2
    HRESULT SetFileName(LPCWSTR file, const AM_MEDIA_TYPE* type) override;
    HRESULT GetCurFile(LPWSTR* file, AM_MEDIA_TYPE* type) override;
    HRESULT SetMode(DWORD flags) override;
    HRESULT GetMode(DWORD* flags) override;

    // Called by the input pin on the streaming thread.
    FlowResult Write(IMediaSample* sample);
    FlowResult Finish();

protected:
    bool QueryExtraInterface(REFIID iid, void** object) override;
    HRESULT OnStart() override;
    void OnStop() override;

private:
    HRESULT WriteAt(std::int64_t position, const BYTE* data, long length);
    HRESULT CloseFile();
    // Remembers the first failure, reports it to the graph once and refuses later data.
    FlowResult Fail(HRESULT error);

    FileSinkName m_fileName;
    DWORD m_mode = 0;
    int m_file = -1;
    HRESULT m_error = S_OK;
    std::int64_t m_appendPosition = 0;
};
