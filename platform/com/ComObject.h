// ComObject: the reference count and QueryInterface of a class implementing COM interfaces.
// Each interface names its parent in `using Base = ...;` (IUnknown has none), so a query for
// any interface on the chain finds the object. Counting is thread-safe; the last Release
// deletes the object.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/com/Unknown.h"

#include <atomic>
#include <type_traits>
#include <utility>

namespace com_detail {

template <typename T, typename = void>
struct HasBase : std::false_type {
};
template <typename T>
struct HasBase<T, std::void_t<typename T::Base>> : std::true_type {
};

template <typename Interface>
bool FindOnChain(REFIID iid, Interface* self, void** object)
{
    if (iid == IidOf<Interface>()) {
        *object = self;
        return true;
    }
    if constexpr (HasBase<Interface>::value) {
        return FindOnChain<typename Interface::Base>(iid, self, object);
    } else {
        return false;
    }
}

template <typename First, typename... Rest>
struct FirstOf {
    using Type = First;
};

} // namespace com_detail

template <typename... Interfaces>
class ComObject : public Interfaces... {
public:
    ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object) {
            return E_POINTER;
        }
        *object = nullptr;
        if (iid == IUnknown::Iid) {
            *object = static_cast<IUnknown*>(static_cast<typename com_detail::FirstOf<Interfaces...>::Type*>(this));
        } else if (!(com_detail::FindOnChain<Interfaces>(iid, static_cast<Interfaces*>(this), object) || ...)) {
            if (!QueryExtraInterface(iid, object)) {
                return E_NOINTERFACE;
            }
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override
    {
        const ULONG left = --m_references;
        if (left == 0) {
            delete this;
        }
        return left;
    }

protected:
    virtual ~ComObject() = default;
    // For objects that hand out interfaces of inner parts; set *object without AddRef.
    virtual bool QueryExtraInterface(REFIID, void**) { return false; }

private:
    std::atomic<ULONG> m_references{1};
};

// Creates an object whose one reference the returned pointer owns.
template <typename T, typename... Args>
ComPtr<T> MakeComObject(Args&&... args)
{
    return ComPtr<T>::Attach(new T(std::forward<Args>(args)...));
}

// The factory of a class-table entry: a new `T`, asked for `iid`.
template <typename T>
HRESULT CreateComInstance(REFIID iid, void** object)
{
    return MakeComObject<T>()->QueryInterface(iid, object);
}
