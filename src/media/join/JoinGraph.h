// The running join's graph: the render engine that built it and the graph's control and
// event interfaces. Empty when no join runs. Used on the thread that runs the join.
#pragma once

#include "src/media/join/FailedInput.h"

#include "platform/com/ComPtr.h"
#include "platform/media/TimelineInterfaces.h"

#include <chrono>
#include <optional>
#include <string>

struct JoinGraph {
    ComPtr<IRenderEngine> engine;
    ComPtr<IMediaControl> control;
    ComPtr<IMediaEventEx> events;

    // How the graph's run ended: EC_COMPLETE, or EC_ERRORABORT with the failure's code.
    struct End {
        long code = 0;
        HRESULT result = S_OK;
    };

    // The input the render engine failed at, before the graph ran or while it streamed;
    // nothing when the failure concerns no input (or none happened). Ask before Release.
    std::optional<FailedInput> FailedSource() const;
    // How far the running graph has written, in 100 ns units; nothing without a graph.
    std::optional<REFERENCE_TIME> Position() const;
    // Takes the waiting events, the first waiting up to `wait`, and frees them, up to and
    // including the one that ends the run; events after it stay. Other events (a user abort
    // among them) are passed over. Nothing when the run has not ended.
    std::optional<End> TakeEnd(std::chrono::milliseconds wait);

    // Stops the graph, detaches its notifications and tears it down. Safe on an empty graph.
    void Release();
};
