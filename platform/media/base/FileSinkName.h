// FileSinkName: the file a sink filter writes, as set and read through IFileSinkFilter. It
// checks a new name and hands out copies; the filter keeps the lock and the stopped-state rule.
#pragma once

#include "platform/media/MediaTypes.h"

#include <string>

class FileSinkName {
public:
    // E_POINTER without a name, E_INVALIDARG for an empty one, the path-length error for one
    // over the platform's limit; the name is kept only on success.
    HRESULT Set(LPCWSTR file);
    // A copy the caller frees with CoTaskMemFree; E_FAIL while no name is set.
    HRESULT CopyTo(LPWSTR* file, AM_MEDIA_TYPE* type) const;

    bool Empty() const { return m_path.empty(); }
    const std::string& Path() const { return m_path; }

private:
    std::wstring m_wide;
    std::string m_path;
};
