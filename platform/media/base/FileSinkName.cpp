/*
 * Checks and keeps the file name a sink writes, holding both the wide name as given and its
 * narrowed path, and hands out copies of the wide name allocated with CoTaskMemAlloc.
 */
#include "platform/media/base/FileSinkName.h"

#include "platform/com/ComRuntime.h"
#include "platform/system/FileApi.h"
#include "platform/system/TextConversion.h"

#include <cwchar>

HRESULT FileSinkName::Set(LPCWSTR file)
{
    if (!file) {
        return E_POINTER;
    }
    std::string path = NarrowText(file);
    if (path.empty()) {
        return E_INVALIDARG;
    }
    if (!FitsPathLimit(path)) {
        return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
    }
    // Both forms are stored only after every check passes, so a rejected name leaves the previous
    // one in place.
    m_wide = file;
    m_path = std::move(path);
    return S_OK;
}

HRESULT FileSinkName::CopyTo(LPWSTR* file, AM_MEDIA_TYPE* type) const
{
    if (!file) {
        return E_POINTER;
    }
    *file = nullptr;
    // The media type is always handed back zeroed.
    if (type) {
        *type = AM_MEDIA_TYPE{};
    }
    if (m_wide.empty()) {
        return E_FAIL;
    }
    // Counts the terminator: "a.wav" has 5 characters, so 6 wchar_t are allocated and copied.
    const std::size_t bytes = (m_wide.size() + 1) * sizeof(wchar_t);
    *file = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    if (!*file) {
        return E_OUTOFMEMORY;
    }
    std::wmemcpy(*file, m_wide.c_str(), m_wide.size() + 1);
    return S_OK;
}
