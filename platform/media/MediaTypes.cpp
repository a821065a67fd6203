/*
 * Helpers that own, copy and build media types. FreeMediaType and DeleteMediaType release a type's
 * CoTaskMemAlloc format block and its object reference. CopyMediaType makes a deep copy that needs
 * its own free. MakePcmMediaType returns a type whose block the caller must later free.
 * WaveFormatOf reads a PCM block in place, without copying it.
 */
#include "platform/media/MediaTypes.h"

#include "platform/com/ComRuntime.h"

#include <cstring>

void FreeMediaType(AM_MEDIA_TYPE& type)
{
    // The fields are zeroed after freeing, so a second call on the same type does nothing.
    if (type.cbFormat != 0 || type.pbFormat) {
        CoTaskMemFree(type.pbFormat);
        type.cbFormat = 0;
        type.pbFormat = nullptr;
    }
    if (type.pUnk) {
        type.pUnk->Release();
        type.pUnk = nullptr;
    }
}

void DeleteMediaType(AM_MEDIA_TYPE* type)
{
    if (type) {
        FreeMediaType(*type);
        CoTaskMemFree(type);
    }
}

HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE* source)
{
    if (!target || !source) {
        return E_POINTER;
    }
    *target = *source;
    // The struct copy shared the source's block pointer, so it is cleared before a private copy is
    // made. A source with a size but a null block yields no block at all.
    target->pbFormat = nullptr;
    target->cbFormat = 0;
    if (source->cbFormat != 0 && source->pbFormat) {
        target->pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(source->cbFormat));
        if (!target->pbFormat) {
            // On failure the target holds nothing to free and has taken no reference, because the
            // AddRef below is never reached.
            target->pUnk = nullptr;
            return E_OUTOFMEMORY;
        }
        std::memcpy(target->pbFormat, source->pbFormat, source->cbFormat);
        target->cbFormat = source->cbFormat;
    }
    if (target->pUnk) {
        target->pUnk->AddRef();
    }
    return S_OK;
}

AM_MEDIA_TYPE MakePcmMediaType(const PcmFormat& format)
{
    return MakePcmMediaType(static_cast<DWORD>(format.sampleRate), static_cast<WORD>(format.channels),
                            static_cast<WORD>(format.bitsPerSample));
}

PcmFormat PcmFormatOf(const WAVEFORMATEX& wave)
{
    return {static_cast<int>(wave.nSamplesPerSec), wave.nChannels, wave.wBitsPerSample};
}

AM_MEDIA_TYPE MakePcmMediaType(DWORD samplesPerSecond, WORD channels, WORD bitsPerSample)
{
    WAVEFORMATEX wave{};
    wave.wFormatTag = WAVE_FORMAT_PCM;
    wave.nChannels = channels;
    wave.nSamplesPerSec = samplesPerSecond;
    wave.wBitsPerSample = bitsPerSample;
    // Bytes per frame, rounded up to whole bytes per sample. For example, 2 channels at 16 bits
    // give 4, and at 44100 Hz that is 176400 bytes a second.
    wave.nBlockAlign = static_cast<WORD>(channels * ((bitsPerSample + 7) / 8));
    wave.nAvgBytesPerSec = wave.nBlockAlign * samplesPerSecond;
    wave.cbSize = 0;

    AM_MEDIA_TYPE type{};
    type.majortype = MEDIATYPE_Audio;
    type.subtype = MEDIASUBTYPE_PCM;
    type.bFixedSizeSamples = TRUE;
    type.bTemporalCompression = FALSE;
    type.lSampleSize = wave.nBlockAlign;
    type.formattype = FORMAT_WaveFormatEx;
    type.pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(sizeof wave));
    // If the allocation fails, the type comes back with no block and cbFormat 0, and WaveFormatOf
    // then rejects it.
    if (type.pbFormat) {
        std::memcpy(type.pbFormat, &wave, sizeof wave);
        type.cbFormat = sizeof wave;
    }
    return type;
}

const WAVEFORMATEX* WaveFormatOf(const AM_MEDIA_TYPE& type)
{
    // The size check comes before wFormatTag is read, so a short block is never read past its end.
    if (type.majortype != MEDIATYPE_Audio || type.formattype != FORMAT_WaveFormatEx || !type.pbFormat ||
        type.cbFormat < sizeof(WAVEFORMATEX)) {
        return nullptr;
    }
    const auto* wave = reinterpret_cast<const WAVEFORMATEX*>(type.pbFormat);
    return wave->wFormatTag == WAVE_FORMAT_PCM ? wave : nullptr;
}
