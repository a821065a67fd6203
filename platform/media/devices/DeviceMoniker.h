// DeviceMoniker: names one enumerated device; binding to storage gives its property bag.
// Immutable after construction; any thread.
#pragma once

#include "platform/com/ComObject.h"
#include "platform/media/DeviceInterfaces.h"

#include <string>

class DeviceMoniker final : public ComObject<IMoniker> {
public:
    explicit DeviceMoniker(std::wstring friendlyName) : m_friendlyName(std::move(friendlyName)) { }

    HRESULT BindToStorage(IUnknown* bindContext, IMoniker* left, REFIID iid, void** object) override;

private:
    const std::wstring m_friendlyName;
};
