// DevicePropertyBag: the properties of one enumerated device; only "FriendlyName" (VT_BSTR).
// Immutable after construction; any thread.
#pragma once

#include "platform/com/ComObject.h"
#include "platform/media/DeviceInterfaces.h"

#include <string>

class DevicePropertyBag final : public ComObject<IPropertyBag> {
public:
    explicit DevicePropertyBag(std::wstring friendlyName) : m_friendlyName(std::move(friendlyName)) { }

    HRESULT Read(LPCWSTR name, VARIANT* value, IUnknown* errorLog) override;

private:
    const std::wstring m_friendlyName;
};
