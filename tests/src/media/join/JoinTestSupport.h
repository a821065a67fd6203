// Runs a join the way the program does (timeline, render graph, hand-off, mux, File Writer)
// and waits, with a cap, for the graph's verdict.
#pragma once

#include "tests/src/media/join/RecordingMessageSink.h"

#include "src/media/join/JoinGraph.h"
#include "src/media/join/WaveFormatChoice.h"

#include <string>
#include <vector>

struct JoinInput {
    std::string path;
    REFERENCE_TIME duration;
};

struct JoinOutcome {
    HRESULT built = E_FAIL;    // the graph builder's result
    long finalEvent = 0;       // EC_COMPLETE, EC_ERRORABORT, or 0 when none came in time
    LONG_PTR eventParam = 0;
    std::vector<RecordingMessageSink::Message> messages;

    std::vector<std::string> Texts() const;
};

// Measures each file with the program's duration probe; fails the test when one is refused.
std::vector<JoinInput> ProbeInputs(const std::vector<std::string>& paths);

// Joins `inputs` into `outputPath` and waits (at most `capSeconds`) for completion.
JoinOutcome RunJoin(const std::vector<JoinInput>& inputs, const std::string& outputPath,
                    const WaveFormatChoice& format = {}, const std::string& tempWavePath = {}, int capSeconds = 120);
