/*
 * Answers reads of the one property a device bag holds, its friendly name, as a new BSTR.
 */
#include "platform/media/devices/DevicePropertyBag.h"

#include "platform/com/ComRuntime.h"

#include <cwchar>

HRESULT DevicePropertyBag::Read(LPCWSTR name, VARIANT* value, IUnknown*)
{
    if (!name || !value) {
        return E_POINTER;
    }
    if (std::wcscmp(name, L"FriendlyName") != 0) {
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    }
    // Only an empty or string variant is filled; any other type is rejected untouched.
    if (value->vt != VT_EMPTY && value->vt != VT_BSTR) {
        return E_INVALIDARG;
    }
    BSTR text = SysAllocString(m_friendlyName.c_str());
    if (!text) {
        return E_OUTOFMEMORY;
    }
    value->vt = VT_BSTR;
    value->bstrVal = text;
    return S_OK;
}
