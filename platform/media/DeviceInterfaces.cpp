/*
 * VariantInit empties a value; VariantClear frees an owned BSTR and then empties it.
 */
#include "platform/media/DeviceInterfaces.h"

#include "platform/com/ComRuntime.h"

void VariantInit(VARIANT* value)
{
    if (value) {
        value->vt = VT_EMPTY;
        value->bstrVal = nullptr;
    }
}

HRESULT VariantClear(VARIANT* value)
{
    if (!value) {
        return E_POINTER;
    }
    // Only a BSTR owns memory; other types are simply reset.
    if (value->vt == VT_BSTR) {
        SysFreeString(value->bstrVal);
    }
    value->vt = VT_EMPTY;
    value->bstrVal = nullptr;
    return S_OK;
}
