// WaveMuxClassFactory: the module's class object; makes WaveMuxFilter objects. Any thread.
#pragma once

#include "platform/com/ComObject.h"

class WaveMuxClassFactory final : public ComObject<IClassFactory> {
public:
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
    HRESULT LockServer(BOOL lock) override;
};
