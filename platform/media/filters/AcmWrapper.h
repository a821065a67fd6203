// AcmWrapper: converts PCM from one format to another (rate, channels, 8 or 16 bits).
// Its input accepts PCM of 8 or 16 bits, mono or stereo, at any sane rate. Its output offers
// the input's format until a format is chosen with IAMStreamConfig::SetFormat on the output
// pin; setting the format of a connected output reconnects it to the same peer, and when the
// peer refuses the new type the old connection is restored and the refusal returned.
// Conversion runs on the upstream streaming thread inside Receive; each input sample becomes
// one output sample (the very sample when the formats are equal). End of stream flushes the
// resampler's tail first, so the output holds exactly round(N * B / A) frames.
#pragma once

#include "platform/media/base/BaseFilter.h"
#include "platform/media/base/MediaType.h"
#include "platform/media/filters/PcmConverter.h"

#include <memory>

class AcmInputPin;
class AcmOutputPin;

class AcmWrapper final : public BaseFilter {
public:
    AcmWrapper();
    ~AcmWrapper() override;

    BasePin* InputPin() const;
    BasePin* OutputPin() const;

    // Called by the input pin on the streaming thread.
    FlowResult Convert(IMediaSample* sample);
    FlowResult Finish();

protected:
    HRESULT OnStart() override;
    void OnStop() override;

private:
    // Sends what the converter left in m_buffer, which starts at output frame `firstFrame`.
    FlowResult DeliverConverted(std::int64_t firstFrame);

    AcmInputPin* m_input = nullptr;
    AcmOutputPin* m_output = nullptr;
    std::unique_ptr<PcmConverter> m_converter; // none when the formats are equal
    std::vector<BYTE> m_buffer;
    // The start of a sample frame that the previous buffer ended in the middle of.
    std::vector<BYTE> m_partialFrame;
    std::vector<BYTE> m_joined;
};
