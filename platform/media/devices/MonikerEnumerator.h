// MonikerEnumerator: IEnumMoniker over a fixed list of monikers. One thread at a time.
#pragma once

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/media/DeviceInterfaces.h"

#include <vector>

class MonikerEnumerator final : public ComObject<IEnumMoniker> {
public:
    explicit MonikerEnumerator(std::vector<ComPtr<IMoniker>> monikers) : m_monikers(std::move(monikers)) { }

    HRESULT Next(ULONG count, IMoniker** monikers, ULONG* fetched) override;
    HRESULT Skip(ULONG count) override;
    HRESULT Reset() override;

private:
    const std::vector<ComPtr<IMoniker>> m_monikers;
    std::size_t m_position = 0;
};
