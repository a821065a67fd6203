// The running join's graph: the render engine that built it and the graph's control and
// event interfaces. Empty when no join runs.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/media/TimelineInterfaces.h"

struct JoinGraph {
    ComPtr<IRenderEngine> engine;
    ComPtr<IMediaControl> control;
    ComPtr<IMediaEventEx> events;

    // Stops the graph, detaches its notifications and tears it down. Safe on an empty graph.
    void Release();
};
