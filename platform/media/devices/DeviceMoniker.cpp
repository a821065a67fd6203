/*
 * Binds a device moniker to storage by making a new property bag that holds the moniker's friendly
 * name.
 */
#include "platform/media/devices/DeviceMoniker.h"

#include "platform/com/ComPtr.h"
#include "platform/media/devices/DevicePropertyBag.h"

HRESULT DeviceMoniker::BindToStorage(IUnknown*, IMoniker*, REFIID iid, void** object)
{
    if (!object) {
        return E_POINTER;
    }
    *object = nullptr;
    auto bag = MakeComObject<DevicePropertyBag>(m_friendlyName);
    return bag->QueryInterface(iid, object);
}
