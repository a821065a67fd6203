// The running join's graph: the render engine that built it and the graph's control and
// event interfaces. Empty when no join runs.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/media/TimelineInterfaces.h"

#include <optional>
#include <string>

struct JoinGraph {
    ComPtr<IRenderEngine> engine;
    ComPtr<IMediaControl> control;
    ComPtr<IMediaEventEx> events;

    // The input file the streaming stopped at after a failure, or "" when the failure
    // concerns no input (or none happened). Ask before Release.
    std::string FailedSource() const;
    // That failure in a sentence naming the file, where the source gave one; else "".
    std::string FailureText() const;
    // How far the running graph has written, in 100 ns units; nothing without a graph.
    std::optional<REFERENCE_TIME> Position() const;

    // Stops the graph, detaches its notifications and tears it down. Safe on an empty graph.
    void Release();
};
