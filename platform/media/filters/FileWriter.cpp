/*
 * Writes each sample arriving at its one input pin to a file opened with POSIX calls. OnStart
 * creates or truncates the file and clears the error and append position. The pin forwards samples
 * to Write and end of stream to Finish, which closes the file and reports completion. The first
 * failure is stored in m_error, reported once through Fail, and then refuses every later sample.
 * Write uses pwrite at explicit offsets, so the file's own offset is never relied on.
 */
#include "platform/media/filters/FileWriter.h"

#include "platform/com/ComRuntime.h"
#include "platform/media/MediaClasses.h"
#include "platform/media/base/BaseInputPin.h"
#include "platform/system/FaultPoints.h"
#include "platform/system/FileApi.h"
#include "platform/system/PosixError.h"
#include "platform/system/TextConversion.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cwchar>

namespace {

HRESULT LastSystemError()
{
    return HRESULT_FROM_WIN32(Win32ErrorFromErrno(errno));
}

class WriterInputPin final : public BaseInputPin {
public:
    WriterInputPin(BaseFilter& filter, std::wstring name, FileWriter& writer)
        : BaseInputPin(filter, std::move(name)), m_writer(writer)
    {
    }

protected:
    // Any media type is accepted, since the bytes are written as they arrive.
    HRESULT CheckMediaType(const AM_MEDIA_TYPE&) override { return S_OK; }
    FlowResult OnReceive(IMediaSample* sample) override { return m_writer.Write(sample); }
    FlowResult OnEndOfStream() override { return m_writer.Finish(); }

private:
    FileWriter& m_writer;
};

} // namespace

FileWriter::FileWriter() : BaseFilter(CLSID_FileWriter)
{
    AddPin<WriterInputPin>(L"in", *this);
}

FileWriter::~FileWriter()
{
    // Stop runs first so no write is in progress when the file is closed.
    Stop();
    CloseFile();
}

bool FileWriter::QueryExtraInterface(REFIID iid, void** object)
{
    if (iid == IFileSinkFilter::Iid || iid == IFileSinkFilter2::Iid) {
        *object = static_cast<IFileSinkFilter2*>(this);
        return true;
    }
    return false;
}

HRESULT FileWriter::SetFileName(LPCWSTR file, const AM_MEDIA_TYPE*)
{
    RETURN_ON_FAULT("IFileSinkFilter::SetFileName");
    std::lock_guard lock(FilterLock());
    // The name cannot change while running, when the file of the current name is open.
    if (!IsStopped()) {
        return VFW_E_NOT_STOPPED;
    }
    return m_fileName.Set(file);
}

HRESULT FileWriter::GetCurFile(LPWSTR* file, AM_MEDIA_TYPE* type)
{
    std::lock_guard lock(FilterLock());
    return m_fileName.CopyTo(file, type);
}

HRESULT FileWriter::SetMode(DWORD flags)
{
    // Only AM_FILE_OVERWRITE may be set. The mode is stored and reported back, but OnStart
    // truncates either way.
    if ((flags & ~AM_FILE_OVERWRITE) != 0) {
        return E_INVALIDARG;
    }
    std::lock_guard lock(FilterLock());
    m_mode = flags;
    return S_OK;
}

HRESULT FileWriter::GetMode(DWORD* flags)
{
    if (!flags) {
        return E_POINTER;
    }
    std::lock_guard lock(FilterLock());
    *flags = m_mode;
    return S_OK;
}

HRESULT FileWriter::OnStart()
{
    if (m_fileName.Empty()) {
        return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    }
    // A file left open from an earlier run is closed before the new one is created.
    CloseFile();
    // Always truncated, with or without AM_FILE_OVERWRITE: a shorter stream over an older,
    // longer file would otherwise leave the old tail behind as garbage. A link at the name is
    // never followed, so a link planted there cannot make the writer destroy its target.
    m_file = open(m_fileName.Path().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (m_file < 0) {
        return LastSystemError();
    }
    // Each run starts with no stored error and appends from byte 0.
    m_error = S_OK;
    m_appendPosition = 0;
    return S_OK;
}

void FileWriter::OnStop()
{
    // A close failure is reported only if nothing failed before, so the first error is kept.
    if (const HRESULT hr = CloseFile(); FAILED(hr) && SUCCEEDED(m_error)) {
        Fail(hr);
    }
}

HRESULT FileWriter::CloseFile()
{
    if (m_file < 0) {
        return S_OK;
    }
    const int result = close(m_file);
    // Reset even when close fails, so the same descriptor is never closed twice.
    m_file = -1;
    return result == 0 ? S_OK : LastSystemError();
}

HRESULT FileWriter::WriteAt(std::int64_t position, const BYTE* data, long length)
{
    while (length > 0) {
        // pwrite may write less than asked; the loop moves data, length and position on by what
        // was written.
        const ssize_t written = pwrite(m_file, data, static_cast<std::size_t>(length), static_cast<off_t>(position));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return LastSystemError();
        }
        // A zero-byte write means no progress; treating it as a full disk keeps the loop from
        // spinning.
        if (written == 0) {
            return HRESULT_FROM_WIN32(ERROR_DISK_FULL);
        }
        data += written;
        length -= static_cast<long>(written);
        position += written;
    }
    return S_OK;
}

FlowResult FileWriter::Write(IMediaSample* sample)
{
    // After a failure every sample is refused with the same stored error, without writing.
    if (FAILED(m_error)) {
        return FlowResult::Error(m_error);
    }
    BYTE* data = nullptr;
    const long length = sample->GetActualDataLength();
    if (FAILED(sample->GetPointer(&data)) || length < 0) {
        return Fail(E_POINTER);
    }
    std::int64_t position = m_appendPosition;
    REFERENCE_TIME start = 0;
    REFERENCE_TIME stop = 0;
    // Only a MEDIATYPE_Stream connection with sample times uses the start time as a byte offset;
    // any other sample is appended.
    if (PinAt(0)->ConnectedType().Get().majortype == MEDIATYPE_Stream && SUCCEEDED(sample->GetTime(&start, &stop))) {
        if (start < 0) {
            return Fail(E_INVALIDARG);
        }
        position = start;
    }
    if (const HRESULT hr = WriteAt(position, data, length); FAILED(hr)) {
        return Fail(hr);
    }
    // The append position only grows: after 1000 bytes appended, a 44-byte write at offset 0
    // leaves it at 1000.
    m_appendPosition = std::max(m_appendPosition, position + length);
    return FlowResult::Ok();
}

FlowResult FileWriter::Fail(HRESULT error)
{
    m_error = error;
    NotifyError(error);
    return FlowResult::Error(error);
}

FlowResult FileWriter::Finish()
{
    // After a failure the file is incomplete: no EC_COMPLETE for it.
    if (FAILED(m_error)) {
        return FlowResult::Ok();
    }
    // The file is closed before EC_COMPLETE, so a close error is reported instead of a completion.
    if (const HRESULT hr = CloseFile(); FAILED(hr)) {
        return Fail(hr);
    }
    NotifyComplete();
    return FlowResult::Ok();
}
