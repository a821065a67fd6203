/*
 * Stores the graph's volume and pushes it to every member answering IBasicAudio when set; reading
 * returns the stored value only.
 */
#include "platform/media/graph/GraphVolume.h"

HRESULT GraphVolume::put_Volume(long volume)
{
    // Accepts -10000 to 0; for example -10001 or 1 is rejected and nothing changes.
    if (volume > 0 || volume < -10'000) {
        return E_INVALIDARG;
    }
    m_volume = volume;
    // Every audio renderer of the graph plays at the graph's level.
    for (const auto& filter : m_members.MemberSnapshot()) {
        ComPtr<IBasicAudio> audio;
        if (SUCCEEDED(filter->QueryInterface(IidOf<IBasicAudio>(), reinterpret_cast<void**>(&audio)))) {
            // A renderer's failure is ignored; the graph's level stays set.
            audio->put_Volume(volume);
        }
    }
    return S_OK;
}

HRESULT GraphVolume::get_Volume(long* volume)
{
    if (!volume) {
        return E_POINTER;
    }
    *volume = m_volume;
    return S_OK;
}
