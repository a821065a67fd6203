/*
 * An input pin that accepts only the video major type, drops every sample and has its filter
 * report completion at end of stream; the renderer is a filter with just that pin.
 */
#include "platform/media/filters/VideoRenderer.h"

#include "platform/media/base/BaseInputPin.h"

namespace {

class DiscardingInputPin final : public BaseInputPin {
public:
    using BaseInputPin::BaseInputPin;

protected:
    HRESULT CheckMediaType(const AM_MEDIA_TYPE& type) override
    {
        return type.majortype == MEDIATYPE_Video ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    FlowResult OnReceive(IMediaSample*) override { return FlowResult::Ok(); }
    FlowResult OnEndOfStream() override
    {
        Filter().NotifyComplete();
        return FlowResult::Ok();
    }
};

} // namespace

VideoRenderer::VideoRenderer() : BaseFilter(kClassId)
{
    AddPin<DiscardingInputPin>(L"Input");
}
