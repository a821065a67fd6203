// SystemDeviceEnum: lists the "compressors" of a category: the FFmpeg encoders of that kind
// (audio or video), each a moniker whose property bag holds the encoder's long name as
// "FriendlyName". An unknown or empty category gives S_FALSE and no enumerator.
// Any thread; each call takes a fresh snapshot.
#pragma once

#include "platform/com/ComObject.h"
#include "platform/media/DeviceInterfaces.h"

class SystemDeviceEnum final : public ComObject<ICreateDevEnum> {
public:
    HRESULT CreateClassEnumerator(REFCLSID category, IEnumMoniker** enumerator, DWORD flags) override;
};
