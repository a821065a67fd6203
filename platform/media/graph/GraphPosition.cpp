/*
 * Answers the graph's seeking questions from two stored positions and the member list the graph
 * passes in on each call. Set only records positions, Current adds how far the sources have
 * delivered while running, and Duration asks members, or their output pins, through IMediaSeeking.
 */
#include "platform/media/graph/GraphPosition.h"

#include "platform/media/base/BaseSourceFilter.h"
#include "platform/media/graph/GraphWalker.h"

#include <algorithm>

HRESULT GraphPosition::Set(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags)
{
    // A position without the absolute flag, or a null pointer, leaves the stored one as it is;
    // current is taken before stop is checked, so a negative stop still keeps a new current.
    if ((currentFlags & AM_SEEKING_AbsolutePositioning) && current) {
        if (*current < 0) {
            return E_INVALIDARG;
        }
        m_current = *current;
    }
    if ((stopFlags & AM_SEEKING_AbsolutePositioning) && stop) {
        if (*stop < 0) {
            return E_INVALIDARG;
        }
        m_stop = *stop;
    }
    return S_OK;
}

LONGLONG GraphPosition::Current(FILTER_STATE state, const std::vector<IBaseFilter*>& filters) const
{
    if (state != State_Running) {
        // Paused or stopped, the graph waits where it was put.
        return m_current;
    }
    // Running, the position is as far as the slowest source has handed its data on.
    std::optional<REFERENCE_TIME> streamed;
    for (IBaseFilter* filter : filters) {
        // Only sources built on BaseSourceFilter are seen; one with no delivered position yet does
        // not count.
        if (const auto* source = dynamic_cast<const BaseSourceFilter*>(filter)) {
            if (const auto delivered = source->DeliveredPosition()) {
                streamed = streamed ? std::min(*streamed, *delivered) : *delivered;
            }
        }
    }
    // Example: set 10 s, sources delivered 3 s and 5 s, answer 13 s; with no source answering,
    // just 10 s.
    return m_current + streamed.value_or(0);
}

std::optional<LONGLONG> GraphPosition::StopSet() const
{
    return m_stop;
}

HRESULT GraphPosition::Duration(const std::vector<IBaseFilter*>& filters, LONGLONG* duration)
{
    bool found = false;
    LONGLONG longest = 0;
    const auto consider = [&](IUnknown* object) {
        ComPtr<IMediaSeeking> seeking;
        LONGLONG length = 0;
        if (SUCCEEDED(object->QueryInterface(IidOf<IMediaSeeking>(), reinterpret_cast<void**>(&seeking))) &&
            SUCCEEDED(seeking->GetDuration(&length))) {
            longest = found ? std::max(longest, length) : length;
            found = true;
            return true;
        }
        return false;
    };
    for (IBaseFilter* filter : filters) {
        // A filter's own IMediaSeeking wins; only a filter without one has its output pins asked,
        // and every answering pin counts.
        if (!consider(filter)) {
            for (auto& pin : GraphWalker::Pins(filter, PINDIR_OUTPUT)) {
                consider(pin.Get());
            }
        }
    }
    // E_NOTIMPL when no filter or pin gave a duration; `duration` is then left untouched.
    if (!found) {
        return E_NOTIMPL;
    }
    *duration = longest;
    return S_OK;
}
