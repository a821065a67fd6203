// Runs a join the way both front ends do (a JoinJob: timeline, render graph, hand-off, mux,
// File Writer) and waits, with a cap, for its end.
#pragma once

#include "tests/src/media/join/RecordingMessageSink.h"

#include "src/media/join/JoinJob.h"
#include "src/media/join/WaveFormatChoice.h"

#include <string>
#include <vector>

struct JoinInput {
    std::string path;
    REFERENCE_TIME duration;
};

struct JoinOutcome {
    HRESULT built = E_FAIL;  // S_OK when the job started, else the code it failed with
    long finalEvent = 0;     // EC_COMPLETE, EC_ERRORABORT, or 0 when the job did not end in time
    LONG_PTR eventParam = 0; // the failure's code after EC_ERRORABORT
    std::vector<RecordingMessageSink::Message> messages;
    std::vector<std::string> notices;

    std::vector<std::string> Texts() const;
};

// `path` as the front ends hand it to a job; a refused path fails the test (with the refusal).
OutputPath CheckedOutput(const std::string& path);

// Measures each file with the program's duration probe; fails the test when one is refused.
std::vector<JoinInput> ProbeInputs(const std::vector<std::string>& paths);

// Joins `inputs` into `outputPath` and waits (at most `capSeconds`) for the end.
JoinOutcome RunJoin(const std::vector<JoinInput>& inputs, const std::string& outputPath,
                    const WaveFormatChoice& format = {}, int capSeconds = 120);
