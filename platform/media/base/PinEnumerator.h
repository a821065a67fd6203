// PinEnumerator: IEnumPins over a filter's pins. Holds a reference to the filter, so the pins
// stay valid while it lives. One thread at a time.
#pragma once

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/media/FilterInterfaces.h"

class BaseFilter;

class PinEnumerator final : public ComObject<IEnumPins> {
public:
    explicit PinEnumerator(BaseFilter& filter, std::size_t position = 0);

    HRESULT Next(ULONG count, IPin** pins, ULONG* fetched) override;
    HRESULT Skip(ULONG count) override;
    HRESULT Reset() override;

private:
    ComPtr<IBaseFilter> m_filterReference;
    BaseFilter& m_filter;
    std::size_t m_position;
};
