// TimelineSourceFilter: the front of the render engine's graph. One output pin a group of the
// timeline, each offering PCM in the group's format. When the graph starts, one streaming
// thread a connected pin plays its group's AudioPlan: segment after segment, decoded and
// converted to exactly the planned frame count, pushed in samples of about 100 ms, then end
// of stream. A failure while streaming is reported as EC_ERRORABORT with its code, and the
// file it concerns, the code and the reader's sentence are noted in the engine's record.
// Built and controlled on the graph's thread; the streaming threads are its own and stop
// (joined) when the filter stops.
#pragma once

#include "platform/media/base/BaseSourceFilter.h"
#include "platform/media/timeline/AudioPlan.h"
#include "platform/media/timeline/SourceFailureRecord.h"

#include <memory>
#include <vector>

class TimelineSourceFilter final : public BaseSourceFilter {
public:
    // Failures while streaming go to `failures`.
    TimelineSourceFilter(std::vector<AudioPlan> plans, std::shared_ptr<SourceFailureRecord> failures);
    ~TimelineSourceFilter() override;

    // The output pin of group `group`, or nullptr.
    BaseOutputPin* GroupPin(std::size_t group) const;
    std::size_t GroupCount() const { return m_plans.size(); }

protected:
    HRESULT OnStart() override;

private:
    const std::vector<AudioPlan> m_plans;
    const std::shared_ptr<SourceFailureRecord> m_failures;
    std::vector<BaseOutputPin*> m_pins;
};
