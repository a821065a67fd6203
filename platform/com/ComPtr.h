// ComPtr: an intrusive owner of one counted reference. Not thread-safe itself; the count is.
#pragma once

#include "platform/com/Unknown.h"

#include <type_traits>
#include <utility>

template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) { }
    // Takes a new reference.
    explicit ComPtr(T* raw) : m_raw(raw)
    {
        if (m_raw) {
            m_raw->AddRef();
        }
    }
    ComPtr(const ComPtr& other) : ComPtr(other.m_raw) { }
    ComPtr(ComPtr&& other) noexcept : m_raw(std::exchange(other.m_raw, nullptr)) { }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    ComPtr(const ComPtr<U>& other) : ComPtr(static_cast<T*>(other.Get()))
    {
    }
    ~ComPtr() { Reset(); }

    ComPtr& operator=(ComPtr other) noexcept
    {
        std::swap(m_raw, other.m_raw);
        return *this;
    }

    // Adopts a reference the caller already owns (for example from CoCreateInstance).
    static ComPtr Attach(T* raw)
    {
        ComPtr result;
        result.m_raw = raw;
        return result;
    }
    T* Detach() { return std::exchange(m_raw, nullptr); }

    void Reset()
    {
        if (T* raw = std::exchange(m_raw, nullptr)) {
            raw->Release();
        }
    }

    T* Get() const { return m_raw; }
    T* operator->() const { return m_raw; }
    T& operator*() const { return *m_raw; }
    explicit operator bool() const { return m_raw != nullptr; }

    // For out-parameters: releases what is held and hands out the slot.
    T** ReleaseAndGetAddressOf()
    {
        Reset();
        return &m_raw;
    }
    T** operator&() { return ReleaseAndGetAddressOf(); }

    template <typename U>
    HRESULT As(ComPtr<U>& out) const
    {
        if (!m_raw) {
            return E_POINTER;
        }
        return m_raw->QueryInterface(IidOf<U>(), reinterpret_cast<void**>(out.ReleaseAndGetAddressOf()));
    }
    template <typename U>
    ComPtr<U> As() const
    {
        ComPtr<U> out;
        As(out);
        return out;
    }

private:
    T* m_raw = nullptr;
};
