/*
 * Offers and accepts a single output type, a wave byte stream, and turns encoded bytes into
 * samples whose start and stop times are byte offsets in the output file.
 */
#include "components/wavemux/WaveMuxOutputPin.h"

#include <cstring>
#include <limits>

WaveMuxOutputPin::WaveMuxOutputPin(BaseFilter& filter, std::wstring name) : BaseOutputPin(filter, std::move(name)) { }

HRESULT WaveMuxOutputPin::GetMediaType(int position, AM_MEDIA_TYPE* type)
{
    if (!type) {
        return E_POINTER;
    }
    if (position < 0) {
        return E_INVALIDARG;
    }
    // Only position 0 is a type, so every later position ends the list.
    if (position > 0) {
        return VFW_S_NO_MORE_ITEMS;
    }
    *type = AM_MEDIA_TYPE{};
    type->majortype = MEDIATYPE_Stream;
    type->subtype = MEDIASUBTYPE_WAVE;
    type->bFixedSizeSamples = FALSE;
    type->lSampleSize = 0;
    type->formattype = GUID_NULL;
    return S_OK;
}

HRESULT WaveMuxOutputPin::CheckMediaType(const AM_MEDIA_TYPE& type)
{
    return type.majortype == MEDIATYPE_Stream && type.subtype == MEDIASUBTYPE_WAVE ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

FlowResult WaveMuxOutputPin::DeliverBytes(const BYTE* data, std::size_t bytes, std::uint64_t position)
{
    // The sample size and actual length are long, so larger blocks are refused rather than
    // truncated.
    if (bytes > static_cast<std::size_t>(std::numeric_limits<long>::max())) {
        return FlowResult::Error(E_INVALIDARG);
    }
    ComPtr<IMediaSample> sample = NewSample(static_cast<long>(bytes));
    BYTE* buffer = nullptr;
    if (!sample || FAILED(sample->GetPointer(&buffer))) {
        return FlowResult::Error(E_OUTOFMEMORY);
    }
    std::memcpy(buffer, data, bytes);
    sample->SetActualDataLength(static_cast<long>(bytes));
    // These times are byte offsets, not 100 ns units: 512 bytes at position 4096 are stamped
    // [4096, 4608).
    REFERENCE_TIME start = static_cast<REFERENCE_TIME>(position);
    REFERENCE_TIME stop = start + static_cast<REFERENCE_TIME>(bytes);
    sample->SetTime(&start, &stop);
    return Deliver(sample.Get());
}
