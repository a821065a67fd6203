/*
 * Walks a filter's pins with an index cursor, reading them through PinCount and PinAt each time,
 * so pins added or removed meanwhile are seen. Next hands out AddRef'd pins, Skip moves the
 * cursor, and Reset returns it to the first pin.
 */
#include "platform/media/base/PinEnumerator.h"

#include "platform/media/base/BaseFilter.h"
#include "platform/media/base/BasePin.h"

#include <algorithm>

PinEnumerator::PinEnumerator(BaseFilter& filter, std::size_t position)
    : m_filterReference(&filter), m_filter(filter), m_position(position)
{
}

HRESULT PinEnumerator::Next(ULONG count, IPin** pins, ULONG* fetched)
{
    // Following the COM rule, fetched may be null only when a single pin is asked for.
    if (!pins || (count > 1 && !fetched)) {
        return E_POINTER;
    }
    ULONG taken = 0;
    while (taken < count && m_position < m_filter.PinCount()) {
        IPin* pin = m_filter.PinAt(m_position++);
        // Each pin handed out carries its own reference, which the caller releases.
        pin->AddRef();
        pins[taken++] = pin;
    }
    if (fetched) {
        *fetched = taken;
    }
    // With 2 pins left, asking for 3 fetches 2 and returns S_FALSE.
    return taken == count ? S_OK : S_FALSE;
}

HRESULT PinEnumerator::Skip(ULONG count)
{
    // The min keeps the subtraction from wrapping when pins were removed and the cursor now lies
    // past the end.
    const std::size_t left = m_filter.PinCount() - std::min(m_position, m_filter.PinCount());
    if (count > left) {
        m_position = m_filter.PinCount();
        return S_FALSE;
    }
    m_position += count;
    return S_OK;
}

HRESULT PinEnumerator::Reset()
{
    m_position = 0;
    return S_OK;
}
