#include "platform/media/devices/SystemDeviceEnum.h"

#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/MediaClasses.h"
#include "platform/media/devices/DeviceMoniker.h"
#include "platform/media/devices/MonikerEnumerator.h"
#include "platform/system/FaultPoints.h"
#include "platform/system/FileApi.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <string>
#include <vector>

namespace {

std::wstring Widen(const char* text)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (size <= 0) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), size);
    wide.resize(static_cast<std::size_t>(size) - 1);
    return wide;
}

std::vector<ComPtr<IMoniker>> EncodersOf(AVMediaType kind)
{
    std::vector<ComPtr<IMoniker>> monikers;
    void* state = nullptr;
    while (const AVCodec* codec = av_codec_iterate(&state)) {
        if (codec->type != kind || !av_codec_is_encoder(codec)) {
            continue;
        }
        const char* name = codec->long_name && *codec->long_name ? codec->long_name : codec->name;
        monikers.push_back(ComPtr<IMoniker>::Attach(NewComObject<DeviceMoniker>(Widen(name))));
    }
    return monikers;
}

const struct Registrar {
    Registrar()
    {
        RegisterBuiltInClass(CLSID_SystemDeviceEnum, "SystemDeviceEnum", [](REFIID iid, void** object) {
            auto enumerator = ComPtr<SystemDeviceEnum>::Attach(NewComObject<SystemDeviceEnum>());
            return enumerator->QueryInterface(iid, object);
        });
    }
} g_registrar;

} // namespace

HRESULT SystemDeviceEnum::CreateClassEnumerator(REFCLSID category, IEnumMoniker** enumerator, DWORD)
{
    if (const HRESULT fault = FaultPoints::Hit("ICreateDevEnum::CreateClassEnumerator"); FAILED(fault)) {
        return fault;
    }
    if (!enumerator) {
        return E_POINTER;
    }
    *enumerator = nullptr;
    std::vector<ComPtr<IMoniker>> monikers;
    if (category == CLSID_AudioCompressorCategory) {
        monikers = EncodersOf(AVMEDIA_TYPE_AUDIO);
    } else if (category == CLSID_VideoCompressorCategory) {
        monikers = EncodersOf(AVMEDIA_TYPE_VIDEO);
    }
    if (monikers.empty()) {
        return S_FALSE;
    }
    *enumerator = NewComObject<MonikerEnumerator>(std::move(monikers));
    return S_OK;
}
