// PcmFrameCarry: joins a sample frame that two writes split, so a coder is only ever handed
// whole frames. Holds at most one frame of up to eight bytes. Owned by one encoder, one
// thread at a time.
#pragma once

#include "platform/system/WinTypes.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstring>

class PcmFrameCarry {
public:
    void SetFrameBytes(std::size_t frameBytes)
    {
        assert(frameBytes > 0 && frameBytes <= sizeof m_carry);
        m_frameBytes = frameBytes;
    }

    // Hands `take(pcm, frames)` the whole frames in the carried bytes and `bytes` of `pcm`,
    // and keeps what is left of a frame for the next call. Returns the first failure of `take`.
    template <typename Take>
    HRESULT Feed(const BYTE* pcm, std::size_t bytes, Take&& take)
    {
        if (m_carryBytes > 0) {
            const std::size_t joined = std::min(bytes, m_frameBytes - m_carryBytes);
            std::memcpy(m_carry + m_carryBytes, pcm, joined);
            m_carryBytes += joined;
            pcm += joined;
            bytes -= joined;
            if (m_carryBytes < m_frameBytes) {
                return S_OK;
            }
            m_carryBytes = 0;
            if (HRESULT hr = take(m_carry, std::size_t{1}); FAILED(hr)) {
                return hr;
            }
        }
        const std::size_t frames = bytes / m_frameBytes;
        if (HRESULT hr = take(pcm, frames); FAILED(hr)) {
            return hr;
        }
        m_carryBytes = bytes - frames * m_frameBytes;
        if (m_carryBytes > 0) {
            std::memcpy(m_carry, pcm + frames * m_frameBytes, m_carryBytes);
        }
        return S_OK;
    }

private:
    BYTE m_carry[8] = {};
    std::size_t m_carryBytes = 0;
    std::size_t m_frameBytes = 1;
};
