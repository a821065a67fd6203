/*
 * Each call builds a fresh list of monikers naming FFmpeg's audio or video encoders and wraps it
 * in an enumerator; each moniker carries only a display name for its property bag.
 */
#include "platform/media/devices/SystemDeviceEnum.h"

#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/MediaClasses.h"
#include "platform/media/devices/DeviceMoniker.h"
#include "platform/media/devices/MonikerEnumerator.h"
#include "platform/system/FaultPoints.h"
#include "platform/system/FileApi.h"
#include "platform/system/TextConversion.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <string>
#include <vector>

namespace {

std::vector<ComPtr<IMoniker>> EncodersOf(AVMediaType kind)
{
    std::vector<ComPtr<IMoniker>> monikers;
    void* state = nullptr;
    // av_codec_iterate walks every registered codec, keeping its place in state.
    while (const AVCodec* codec = av_codec_iterate(&state)) {
        if (codec->type != kind || !av_codec_is_encoder(codec)) {
            continue;
        }
        // Falls back to the short name when the long name is absent or empty.
        const char* name = codec->long_name && *codec->long_name ? codec->long_name : codec->name;
        monikers.emplace_back(MakeComObject<DeviceMoniker>(WideText(name)));
    }
    return monikers;
}

} // namespace

HRESULT SystemDeviceEnum::CreateClassEnumerator(REFCLSID category, IEnumMoniker** enumerator, DWORD)
{
    RETURN_ON_FAULT("ICreateDevEnum::CreateClassEnumerator");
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
    // Unknown categories and kinds without encoders both end here, with S_FALSE and a null
    // enumerator.
    if (monikers.empty()) {
        return S_FALSE;
    }
    *enumerator = MakeComObject<MonikerEnumerator>(std::move(monikers)).Detach();
    return S_OK;
}
