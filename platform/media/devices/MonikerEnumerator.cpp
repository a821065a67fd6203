/*
 * Hands out the fixed moniker list in order, with one cursor shared by Next, Skip and Reset.
 */
#include "platform/media/devices/MonikerEnumerator.h"

HRESULT MonikerEnumerator::Next(ULONG count, IMoniker** monikers, ULONG* fetched)
{
    // fetched may be null only when at most one moniker is asked for.
    if (!monikers || (count > 1 && !fetched)) {
        return E_POINTER;
    }
    ULONG taken = 0;
    while (taken < count && m_position < m_monikers.size()) {
        IMoniker* moniker = m_monikers[m_position++].Get();
        moniker->AddRef();
        monikers[taken++] = moniker;
    }
    if (fetched) {
        *fetched = taken;
    }
    // Running out early gives S_FALSE: asking for 3 with 2 left fills 2 and sets fetched to 2.
    return taken == count ? S_OK : S_FALSE;
}

HRESULT MonikerEnumerator::Skip(ULONG count)
{
    const std::size_t left = m_monikers.size() - m_position;
    // Skipping past the end leaves the cursor at the end.
    if (count > left) {
        m_position = m_monikers.size();
        return S_FALSE;
    }
    m_position += count;
    return S_OK;
}

HRESULT MonikerEnumerator::Reset()
{
    m_position = 0;
    return S_OK;
}
