// The system device enumerator: categories of compressors, each entry a moniker whose
// property bag holds its "FriendlyName".
#pragma once

#include "platform/com/PlatformGuid.h"
#include "platform/com/Unknown.h"

enum VARENUM : WORD { VT_EMPTY = 0, VT_I4 = 3, VT_BSTR = 8 };

struct VARIANT {
    VARENUM vt;
    union {
        LONG lVal;
        BSTR bstrVal; // owned; VariantClear frees it
    };
};

void VariantInit(VARIANT* value);
HRESULT VariantClear(VARIANT* value);

struct IPropertyBag : IUnknown {
    static constexpr IID Iid = PlatformGuid(0x501);
    using Base = IUnknown;
    // The caller sets value->vt to the wanted type (VT_BSTR) or VT_EMPTY.
    virtual HRESULT Read(LPCWSTR name, VARIANT* value, IUnknown* errorLog) = 0;

protected:
    ~IPropertyBag() = default;
};

struct IMoniker : IUnknown {
    static constexpr IID Iid = PlatformGuid(0x502);
    using Base = IUnknown;
    virtual HRESULT BindToStorage(IUnknown* bindContext, IMoniker* left, REFIID iid, void** object) = 0;

protected:
    ~IMoniker() = default;
};

struct IEnumMoniker : IUnknown {
    static constexpr IID Iid = PlatformGuid(0x503);
    using Base = IUnknown;
    virtual HRESULT Next(ULONG count, IMoniker** monikers, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;

protected:
    ~IEnumMoniker() = default;
};

struct ICreateDevEnum : IUnknown {
    static constexpr IID Iid = PlatformGuid(0x504);
    using Base = IUnknown;
    // S_FALSE and no enumerator when the category has no entries.
    virtual HRESULT CreateClassEnumerator(REFCLSID category, IEnumMoniker** enumerator, DWORD flags) = 0;

protected:
    ~ICreateDevEnum() = default;
};

inline constexpr CLSID CLSID_VideoCompressorCategory = PlatformGuid(0x510);
inline constexpr CLSID CLSID_AudioCompressorCategory = PlatformGuid(0x511);
