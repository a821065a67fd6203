#include "tests/src/media/join/JoinTestSupport.h"

#include "src/media/join/JoinGraphBuilder.h"
#include "src/media/join/JoinHandOff.h"
#include "src/media/join/TimelineBuilder.h"
#include "src/media/list/MediaDurationProbe.h"

#include "platform/media/graph/WaitForCompletion.h"

#include <gtest/gtest.h>

std::vector<JoinInput> ProbeInputs(const std::vector<std::string>& paths)
{
    RecordingMessageSink messages;
    MediaDurationProbe probe(messages);
    std::vector<JoinInput> inputs;
    for (const std::string& path : paths) {
        REFERENCE_TIME duration = 0;
        EXPECT_TRUE(probe.Probe(path.c_str(), duration)) << path;
        inputs.push_back({path, duration});
    }
    return inputs;
}

JoinOutcome RunJoin(const std::vector<JoinInput>& inputs, const std::string& outputPath,
                    const WaveFormatChoice& format, const std::string& tempWavePath, int capSeconds)
{
    JoinOutcome outcome;
    RecordingMessageSink messages;
    std::vector<REFERENCE_TIME> durations;
    std::vector<TimelineEntry> entries;
    for (const JoinInput& input : inputs) {
        durations.push_back(input.duration);
        entries.push_back({input.path.c_str(), input.duration});
    }
    EXPECT_EQ(JoinHandOff::Write(outputPath, 0), "");
    ComPtr<IAMTimeline> timeline;
    REFERENCE_TIME total = 0;
    TimelineBuilder timelineBuilder(messages);
    if (FAILED(timelineBuilder.Build(durations, entries, timeline, total))) {
        outcome.messages = messages.messages;
        return outcome;
    }
    JoinGraph job;
    JoinGraphBuilder graphBuilder(messages);
    outcome.built = graphBuilder.Build(*timeline, outputPath, tempWavePath, format, nullptr, 0, job);
    if (SUCCEEDED(outcome.built)) {
        if (const auto end = WaitForCompletion(job.events.Get(), std::chrono::seconds(capSeconds))) {
            outcome.finalEvent = end->code;
            outcome.eventParam = end->param1;
        }
    }
    job.Release();
    outcome.messages = messages.messages;
    return outcome;
}

std::vector<std::string> JoinOutcome::Texts() const
{
    std::vector<std::string> texts;
    for (const auto& message : messages) {
        texts.push_back(message.text);
    }
    return texts;
}
