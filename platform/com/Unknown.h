// IUnknown and IClassFactory: reference counting and interface discovery for every COM
// object of the platform, the program and outside modules. Counting is thread-safe.
#pragma once

#include "platform/com/Guid.h"

#include <type_traits>

#define STDMETHODCALLTYPE

struct IUnknown {
    static constexpr IID Iid = MakeGuid(0x00000000, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

struct IClassFactory : IUnknown {
    static constexpr IID Iid = MakeGuid(0x00000001, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;

protected:
    ~IClassFactory() = default;
};

// The interface id of an interface type: every interface declares `static constexpr IID Iid`.
template <typename Interface>
constexpr const IID& IidOf()
{
    return Interface::Iid;
}

#define IID_PPV_ARGS(pointer)                                                                                          \
    IidOf<std::remove_pointer_t<std::remove_reference_t<decltype(*(pointer))>>>(), reinterpret_cast<void**>(pointer)
