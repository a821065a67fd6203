#include "components/wavemux/WaveMuxClassFactory.h"

#include "components/wavemux/WaveMuxFilter.h"
#include "platform/media/MediaClasses.h"

HRESULT WaveMuxClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object)
{
    if (!object) {
        return E_POINTER;
    }
    *object = nullptr;
    if (outer) {
        return CLASS_E_NOAGGREGATION;
    }
    return CreateComInstance<WaveMuxFilter>(iid, object);
}

HRESULT WaveMuxClassFactory::LockServer(BOOL)
{
    // The run-time keeps a loaded module for the life of the process.
    return S_OK;
}

// The module's one entry point: the run-time finds it by name after loading the module.
extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid,
                                                                            void** object)
{
    if (!object) {
        return E_POINTER;
    }
    *object = nullptr;
    if (clsid != CLSID_WaveMux) {
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    return CreateComInstance<WaveMuxClassFactory>(iid, object);
}
