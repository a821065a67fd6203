// ComPart: a part of a COM object that implements some of its interfaces in a class of its
// own. The part has no identity of its own: QueryInterface, AddRef and Release go to the
// object that holds it, which hands the part's interfaces out from its QueryExtraInterface.
// The holder owns the part as a member; the part lives exactly as long as the holder.
// Counting is thread-safe, as the holder's.
#pragma once

#include "platform/com/ComObject.h"

template <typename... Interfaces>
class ComPart : public Interfaces... {
public:
    explicit ComPart(IUnknown& outer) : m_outer(outer) { }
    ComPart(const ComPart&) = delete;
    ComPart& operator=(const ComPart&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override { return m_outer.QueryInterface(iid, object); }
    ULONG AddRef() override { return m_outer.AddRef(); }
    ULONG Release() override { return m_outer.Release(); }

    // For the holder's QueryExtraInterface: sets *object to the part's interface `iid`,
    // without AddRef; false when the part does not implement it.
    bool FindInterface(REFIID iid, void** object)
    {
        if (iid == IUnknown::Iid) {
            return false;
        }
        return (com_detail::FindOnChain<Interfaces>(iid, static_cast<Interfaces*>(this), object) || ...);
    }

protected:
    ~ComPart() = default;

private:
    IUnknown& m_outer;
};
