/*
 * Helpers that turn file paths into a finished join for the tests. ProbeInputs measures each file,
 * and CheckedOutput passes the output path through OutputPath::Check. RunJoin builds a JoinJob
 * from both, starts it and pumps its events until it stops running or the cap passes. It then
 * folds the job's state, failure code, notices and recorded messages into a JoinOutcome.
 */
#include "tests/src/media/join/JoinTestSupport.h"

#include "src/media/list/MediaDurationProbe.h"

#include "platform/media/GraphInterfaces.h"

#include <gtest/gtest.h>

#include <chrono>

std::vector<JoinInput> ProbeInputs(const std::vector<std::string>& paths)
{
    RecordingMessageSink messages;
    MediaDurationProbe probe(messages);
    std::vector<JoinInput> inputs;
    for (const std::string& path : paths) {
        // A refused probe still adds the file with whatever duration the probe left there, so
        // every refused path gets reported, not just the first.
        REFERENCE_TIME duration = 0;
        EXPECT_TRUE(probe.Probe(path.c_str(), duration)) << path;
        inputs.push_back({path, duration});
    }
    return inputs;
}

OutputPath CheckedOutput(const std::string& path)
{
    auto checked = OutputPath::Check(path, {});
    if (const std::string* refusal = std::get_if<std::string>(&checked)) {
        ADD_FAILURE() << *refusal;
    }
    // On a refusal, std::get throws std::bad_variant_access after the failure is recorded, so no
    // job is run without an output.
    return std::get<OutputPath>(std::move(checked));
}

JoinOutcome RunJoin(const std::vector<JoinInput>& inputs, const std::string& outputPath, const WaveFormatChoice& format,
                    int capSeconds)
{
    JoinOutcome outcome;
    RecordingMessageSink messages;
    JoinJob::Settings settings;
    for (const JoinInput& input : inputs) {
        settings.sources.push_back({input.path, input.duration});
    }
    settings.waveFormat = format;
    {
        // The job lives in its own scope, so it is destroyed before the messages are copied out.
        JoinJob job(CheckedOutput(outputPath), std::move(settings), messages);
        if (job.Start()) {
            outcome.built = S_OK;
            outcome.notices = job.Notices();
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(capSeconds);
            // Polls in 100 ms waits; a job still running at the cap leaves finalEvent and
            // eventParam at 0.
            while (job.Running() && std::chrono::steady_clock::now() < deadline) {
                job.TakeEvents(std::chrono::milliseconds(100));
            }
            if (job.GetState() == JoinJob::State::Complete) {
                outcome.finalEvent = EC_COMPLETE;
            } else if (job.GetState() == JoinJob::State::Failed) {
                outcome.finalEvent = EC_ERRORABORT;
                outcome.eventParam = job.FailureCode();
            }
        } else {
            outcome.built = job.FailureCode();
        }
    }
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
