// TimelineSourceFilter: the front of the render engine's graph. One output pin a group of the
// timeline, each offering PCM in the group's format. When the graph starts, one streaming
// thread a connected pin plays its group's AudioPlan: segment after segment, decoded and
// converted to exactly the planned frame count, pushed in samples of about 100 ms, then end
// of stream. A failure while streaming is reported as EC_ERRORABORT with its code, and the
// file it concerns through ISourceFailure.
// Built and controlled on the graph's thread; the streaming threads are its own and stop
// (joined) when the filter stops.
#pragma once

#include "platform/media/TimelineInterfaces.h"
#include "platform/media/base/BaseSourceFilter.h"
#include "platform/media/timeline/AudioPlan.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TimelineSourceFilter final : public BaseSourceFilter, public ISourceFailure {
public:
    explicit TimelineSourceFilter(std::vector<AudioPlan> plans);
    ~TimelineSourceFilter() override;

    HRESULT QueryInterface(REFIID iid, void** object) override { return BaseSourceFilter::QueryInterface(iid, object); }
    ULONG AddRef() override { return BaseSourceFilter::AddRef(); }
    ULONG Release() override { return BaseSourceFilter::Release(); }

    // ISourceFailure
    HRESULT GetFailedSource(BSTR* path) override;
    HRESULT GetFailureText(BSTR* text) override;

    // The shared record the streaming threads write into: the first failing file wins.
    struct FailedSource {
        std::mutex lock;
        std::string path;
        std::string text;
        void Note(const std::string& failed, const std::string& failureText = {});
    };

    // The output pin of group `group`, or nullptr.
    BaseOutputPin* GroupPin(std::size_t group) const;
    std::size_t GroupCount() const { return m_plans.size(); }

protected:
    bool QueryExtraInterface(REFIID iid, void** object) override;
    HRESULT OnStart() override;

private:
    // One of the failure's fields for the caller, as ISourceFailure hands it out.
    HRESULT CopyFailure(std::string FailedSource::*field, BSTR* copy) const;

    const std::vector<AudioPlan> m_plans;
    const std::shared_ptr<FailedSource> m_failed = std::make_shared<FailedSource>();
    std::vector<BaseOutputPin*> m_pins;
};
